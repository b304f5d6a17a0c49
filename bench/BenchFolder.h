#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A folder of its own in the temporary directory for one benchmark's files, removed with it.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& name)
        : _path(std::filesystem::temp_directory_path() /
                ("vorlane-bench-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(_path);
    }
    ~BenchFolder() { std::filesystem::remove_all(_path); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    // `relative` may name subfolders; they are made.
    void write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

private:
    std::filesystem::path _path;
};
