#pragma once

#include <string>
#include <vector>

// Line charts of a battle over time, drawn with cairo: one panel per measure (money, lives, creeps
// alive), one line per run. Written as PNG or SVG by the file's extension.
namespace battlerun {

struct Series {
    std::vector<double> time;  // seconds
    std::vector<double> value;
};

struct Panel {
    std::string title;
    std::vector<Series> runs;
};

// False when the file cannot be written.
bool writePlot(const std::string& path, const std::string& title, const std::vector<Panel>& panels);

}  // namespace battlerun
