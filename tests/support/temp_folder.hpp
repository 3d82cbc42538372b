// A temporary folder for one test's files, removed with everything in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/position.hpp"

namespace kadrelo::test {

class TempFolder {
  public:
    TempFolder() : folder_(std::filesystem::path(write_temp_file("")).parent_path()) {}
    ~TempFolder() { std::filesystem::remove_all(folder_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes `content` to the file at `name` (a relative path), making its
    // folders; returns the file's path.
    std::string file(const std::string& name, const std::string& content) const {
        const std::filesystem::path path = folder_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

  private:
    std::filesystem::path folder_;
};

}  // namespace kadrelo::test
