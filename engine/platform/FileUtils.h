#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/Value.h"

namespace eng {

// Finds and reads the game's files.
//
// Names from data are relative: they are looked up in each search path in order, and within each
// path in each resolution folder in order (then the path itself), so "hd/" of the first path wins
// over the second path. ".." is resolved on the name alone: "images/../ini/x.xml" is "ini/x.xml",
// while a name that climbs above its start ("../x", "images/../../x") is refused with a log line
// before any folder is tried. An absolute name is accepted only inside a search path or the
// writable directory. So data cannot reach outside the game's roots.
// Main thread only (lookups are cached); workers get full paths from it.
class FileUtils {
public:
    static FileUtils* getInstance();

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    // Sub-folders tried inside every search path first ("hd/", ...).
    void setSearchResolutionsOrder(const std::vector<std::string>& folders);
    const std::vector<std::string>& getSearchResolutionsOrder() const { return _resolutions; }

    // The player's own files. Created on demand; ends with "/".
    void setWritablePath(const std::string& path);
    const std::string& getWritablePath() const;

    // Full path of an existing file, or "" (refusals are logged, a plain miss is not).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    bool isDirectoryExist(const std::string& name) const;
    // "" for a missing file.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;
    // Writes through a temporary file beside the target and a rename; the file and then its folder
    // are flushed to disk, so a crash or power loss leaves the old file or the new one, never a
    // mix. With a backup path, the file being replaced is first kept there (replacing the older
    // backup), so the backup is always a whole earlier version. Both paths must be absolute and inside
    // the writable directory (else nothing is written); missing folders are made. False, with a log
    // line, when the new file could not be written: the old one is then untouched. A backup copy
    // that fails is logged and does not stop the write.
    bool writeStringToFile(const std::string& data, const std::string& fullPath,
                           const std::string& backupPath = {}) const;
    bool removeFile(const std::string& fullPath) const;
    // Within the writable directory only; replaces `toFullPath` and flushes the folder.
    bool renameFile(const std::string& fromFullPath, const std::string& toFullPath) const;

    // An XML property list (<plist><dict>, or a bare <dict>, of key, dict, array, string, integer,
    // real, true, false) as a map; empty for a missing or broken file. Within a readable file, a key
    // without a value and a value without a key are logged and skipped; an unknown element (date,
    // data, ...) is logged and reads as a null value.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueMap getValueMapFromString(const std::string& xml, const std::string& nameForLog) const;

    // Whether the name would be refused (absolute outside every root, or climbing above its start).
    bool isRefused(const std::string& name) const;
    void purgeCachedEntries() { _cache.clear(); }

private:
    FileUtils();
    bool isInsideRoots(const std::string& normalizedAbsolute) const;
    // The normal form of an absolute path inside the writable directory, or "" (logged as `what`).
    std::string writableTarget(const std::string& fullPath, const char* what) const;

    std::vector<std::string> _searchPaths;
    std::vector<std::string> _resolutions;
    mutable std::string _writablePath;
    mutable bool _writableCreated = false;
    mutable std::unordered_map<std::string, std::string> _cache;
};

}  // namespace eng
