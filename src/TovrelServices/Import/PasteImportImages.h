#pragma once

#include "TovrelCore/Import/PastePinboardImporter.h"

namespace quellio {

/// The platform's decoder for the pinboard importer's images. Usable on any thread.
PastePinboardImporter::ImageDecoder pasteImportImageDecoder();

}  // namespace quellio
