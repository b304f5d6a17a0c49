/*
 * Turns a screenshot name into a path, a format and possibly a reason to refuse it, then saves an
 * image by that format; callers look at the reason before they save.
 */
#include "app/Screenshot.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace app {

namespace fs = std::filesystem;

ScreenshotFile screenshotFile(const std::string& name) {
    ScreenshotFile file;
    std::error_code error;
    const fs::path path = fs::absolute(name, error).lexically_normal();
    file.path = path.string();
    std::string extension = path.extension().string();
    // std::tolower is undefined for negative values, which a plain char can hold outside ASCII,
    // hence the unsigned char. "Shot.JPG" gives ".jpg".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".jpg" || extension == ".jpeg") {
        file.format = ScreenshotFile::Format::Jpeg;
    } else if (extension != ".png") {
        file.problem = "--screenshot writes PNG or JPEG: name the file .png or .jpg, not [" + name + "]";
    }
    // A check runs only while no earlier one has failed, so the first reason is kept. With the
    // error_code overloads a failed lookup counts as "no folder" instead of throwing.
    if (file.problem.empty() && !fs::is_directory(path.parent_path(), error))
        file.problem = "--screenshot: folder [" + path.parent_path().string() + "] does not exist";
    if (file.problem.empty() && fs::is_directory(path, error))
        file.problem = "--screenshot: [" + file.path + "] is a folder";
    return file;
}

bool writeScreenshot(const eng::Image& image, const ScreenshotFile& file) {
    return file.format == ScreenshotFile::Format::Jpeg ? image.saveToJPEG(file.path)
                                                       : image.saveToPNG(file.path);
}

}  // namespace app
