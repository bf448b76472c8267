#pragma once

#include <tesseract/capi.h>

namespace quellio {

/// Tesseract's C interface, loaded on first use. Linking it would make every launch load and relocate it and some
/// dozens of libraries behind it.
class TesseractLibrary {
    void* handle_;
    bool isComplete_ = true;

    template <typename Function>
    Function* resolve(const char* name) {
        return reinterpret_cast<Function*>(symbol(name));
    }

public:
    /// Null when Tesseract is not installed. Safe on any thread.
    static const TesseractLibrary* load();

    /// Tesseract spreads its work over spinning OpenMP threads, which costs far more processor time than it saves.
    void keepWorkOnThisThread() const;

#define QUELLIO_TESSERACT_FUNCTION(name) \
    decltype(::Tess##name)* const name = resolve<decltype(::Tess##name)>("Tess" #name)
    QUELLIO_TESSERACT_FUNCTION(BaseAPICreate);
    QUELLIO_TESSERACT_FUNCTION(BaseAPIDelete);
    QUELLIO_TESSERACT_FUNCTION(BaseAPIClearPersistentCache);
    QUELLIO_TESSERACT_FUNCTION(BaseAPISetVariable);
    QUELLIO_TESSERACT_FUNCTION(BaseAPIInit3);
    QUELLIO_TESSERACT_FUNCTION(BaseAPISetPageSegMode);
    QUELLIO_TESSERACT_FUNCTION(BaseAPISetImage);
    QUELLIO_TESSERACT_FUNCTION(BaseAPIAnalyseLayout);
    QUELLIO_TESSERACT_FUNCTION(BaseAPIRecognize);
    QUELLIO_TESSERACT_FUNCTION(BaseAPIGetIterator);
    QUELLIO_TESSERACT_FUNCTION(ResultIteratorDelete);
    QUELLIO_TESSERACT_FUNCTION(ResultIteratorNext);
    QUELLIO_TESSERACT_FUNCTION(ResultIteratorConfidence);
    QUELLIO_TESSERACT_FUNCTION(ResultIteratorGetUTF8Text);
    QUELLIO_TESSERACT_FUNCTION(ResultIteratorGetPageIterator);
    QUELLIO_TESSERACT_FUNCTION(PageIteratorDelete);
    QUELLIO_TESSERACT_FUNCTION(PageIteratorNext);
    QUELLIO_TESSERACT_FUNCTION(PageIteratorBoundingBox);
    QUELLIO_TESSERACT_FUNCTION(DeleteText);
    QUELLIO_TESSERACT_FUNCTION(MonitorCreate);
    QUELLIO_TESSERACT_FUNCTION(MonitorDelete);
    QUELLIO_TESSERACT_FUNCTION(MonitorSetCancelFunc);
    QUELLIO_TESSERACT_FUNCTION(MonitorSetCancelThis);
#undef QUELLIO_TESSERACT_FUNCTION

private:
    TesseractLibrary();
    void* symbol(const char* name);
};

}  // namespace quellio
