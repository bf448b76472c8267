#include "TovrelPlatform/Recognition/TesseractLibrary.h"

#include <dlfcn.h>
#include <tesseract/version.h>

#include "TovrelCore/Base/Text.h"

namespace quellio {

const TesseractLibrary* TesseractLibrary::load() {
    static const TesseractLibrary library;
    return library.isComplete_ ? &library : nullptr;
}

TesseractLibrary::TesseractLibrary()
    : handle_(::dlopen(text::concat("libtesseract.so.", TESSERACT_MAJOR_VERSION).c_str(), RTLD_LAZY | RTLD_LOCAL)) {
    if (!isComplete_) return;
    // Its remarks on every image would land in our log. The setting is shared by all engines.
    TessBaseAPI* engine = BaseAPICreate();
    BaseAPISetVariable(engine, "debug_file", "/dev/null");
    BaseAPIDelete(engine);
}

void* TesseractLibrary::symbol(const char* name) {
    void* address = handle_ ? ::dlsym(handle_, name) : nullptr;
    if (!address) isComplete_ = false;
    return address;
}

void TesseractLibrary::keepWorkOnThisThread() const {
    // Absent when Tesseract was built without OpenMP.
    if (void* limitNesting = ::dlsym(handle_, "omp_set_max_active_levels")) {
        reinterpret_cast<void (*)(int)>(limitNesting)(0);
    }
}

}  // namespace quellio
