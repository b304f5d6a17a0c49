#pragma once

#include <string>

#include "engine/render/Image.h"

namespace app {

// Where --screenshot writes and in which format: the name's extension chooses it (".png", or
// ".jpg"/".jpeg" for JPEG, any case).
struct ScreenshotFile {
    enum class Format { Png, Jpeg };
    std::string path;  // absolute: resolved against the folder the program was started in
    Format format = Format::Png;
    std::string problem;  // why the file cannot be written; empty when it can
};

// Checked before the run, so that a picture that could not be kept costs no run.
ScreenshotFile screenshotFile(const std::string& name);
bool writeScreenshot(const eng::Image& image, const ScreenshotFile& file);

}  // namespace app
