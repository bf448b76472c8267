// Draws the icons of the desktop's icon theme, every size that it looks for and a scalable one, into a folder laid out
// like hicolor: quellio-desktop-icons FOLDER

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "TovrelPlatform/Applications/ApplicationInfo.h"
#include "TovrelServices/Icons/AppIconFactory.h"

namespace {

void write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream.flush()) throw std::runtime_error("Could not write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: quellio-desktop-icons FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string name = quellio::kOwnBundleID;
    try {
        for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
            const std::string side = std::to_string(size);
            write(folder / (side + "x" + side) / "apps" / (name + ".png"),
                  quellio::AppIconFactory::makeAppIconPNG(size));
        }
        write(folder / "scalable/apps" / (name + ".svg"), quellio::AppIconFactory::makeAppIconSVG());
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
