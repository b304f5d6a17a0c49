/*
 * Turns names into full paths under a set of root folders, reads files and property lists through
 * them, and changes files only below the writable directory. Roots are kept absolute, normalized
 * and ending in a slash, which the prefix tests depend on. Reads go through fullPathForFilename,
 * which remembers hits in a cache; changing the roots or moving and removing files empties it.
 * Writes pass writableTarget first, then go to a temporary file that is flushed and renamed over
 * the target. Lookups and the lazily chosen writable path update mutable members inside const
 * methods, so const does not mean free of side effects here.
 */
#include "engine/platform/FileUtils.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

// A relative path is resolved against the working directory at the time of the call, so a later
// change of directory does not move the root. If that fails, the path is normalized as given.
std::string absoluteDir(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    return withSlash(p.lexically_normal().string());
}

// A relative name whose normal form still starts with ".." leaves whatever folder it is taken
// from, so it is refused before any folder is tried ("images/../ini/x" is fine, "a/../../x" not).
bool leavesItsFolder(const fs::path& normalizedRelative) {
    auto first = normalizedRelative.begin();
    return first != normalizedRelative.end() && *first == "..";
}

// A plain prefix test that works on whole folders only because the root ends in a slash:
// "/data/game/" matches "/data/game/x" but not "/data/game2/x". An empty root would be a prefix of
// everything, so it matches nothing instead.
bool isUnder(const std::string& normalized, const std::string& root) {
    return !root.empty() && normalized.compare(0, root.size(), root) == 0;
}

bool isRegularFile(const std::string& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// On the disk, not only in the page cache, once this returns true.
bool writeDurably(const std::string& path, const std::string& data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* next = data.data();
    size_t left = data.size();
    bool ok = true;
    while (ok && left > 0) {
        // A write may take fewer bytes than asked, so the loop moves on by n and tries the rest.
        // An interrupted call is repeated; a result of 0 counts as failure, which keeps the loop
        // from spinning.
        const ssize_t n = ::write(fd, next, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            next += n;
            left -= static_cast<size_t>(n);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    // The close below may change errno, and callers print it, so the value from the first failure
    // is put back afterwards.
    const int savedErrno = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok && savedErrno) errno = savedErrno;
    return ok;
}

// A rename reaches the disk only with the folder that holds the new name.
void syncFolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file as it is, under a second name that is replaced in one step. A hard link copies nothing;
// where the file system has none, a flushed copy does.
bool keepUnderSecondName(const std::string& path, const std::string& secondName) {
    // A leftover from an interrupted run has to go first, because link fails when the new name
    // already exists.
    const std::string tmp = secondName + ".tmp";
    ::unlink(tmp.c_str());
    if (::link(path.c_str(), tmp.c_str()) != 0) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream copy;
        copy << in.rdbuf();
        if (!in || !writeDurably(tmp, copy.str())) {
            ::unlink(tmp.c_str());
            return false;
        }
    }
    if (::rename(tmp.c_str(), secondName.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Deeper nesting than any real file has; stops a hostile file from exhausting the stack.
constexpr int kMaxPlistDepth = 64;

// Keeps a reference to the name used in log lines, so that string must outlive the reader. One
// reader serves one document, so the depth warning appears once per document.
struct PlistReader {
    const std::string& fileName;
    bool tooDeep = false;

    Value node(const pugi::xml_node& n, int depth);

    // Walks the children as alternating keys and values: a key waits in `key` until the next
    // element takes it. Two keys in a row log the first as having no value, and a key left at the
    // end is logged after the loop. Where a key occurs twice, the later value replaces the
    // earlier.
    ValueMap dict(const pugi::xml_node& d, int depth) {
        ValueMap out;
        const char* key = nullptr;
        for (pugi::xml_node c = d.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (std::string_view(c.name()) == "key") {
                if (key) log("FileUtils: property list [%s]: key [%s] has no value", fileName.c_str(), key);
                key = c.child_value();
                continue;
            }
            if (!key) {
                log("FileUtils: property list [%s]: <%s> without a key skipped", fileName.c_str(), c.name());
                continue;
            }
            out[key] = node(c, depth + 1);
            key = nullptr;
        }
        if (key) log("FileUtils: property list [%s]: key [%s] has no value", fileName.c_str(), key);
        return out;
    }
};

Value PlistReader::node(const pugi::xml_node& n, int depth) {
    // The outermost dict is read at depth 0 and its values at 1, so a value at depth 64 is still
    // read and one at 65 becomes a null value, without descending further.
    if (depth > kMaxPlistDepth) {
        if (!tooDeep)
            log("FileUtils: property list [%s] nests too deeply; inner values dropped", fileName.c_str());
        tooDeep = true;
        return {};
    }
    std::string_view name = n.name();
    if (name == "dict") return dict(n, depth);
    if (name == "array") {
        ValueVector v;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) v.push_back(node(c, depth + 1));
        return v;
    }
    if (name == "string") return std::string(n.child_value());
    // Numbers convert the way every other textual number in data does.
    if (name == "integer") return Value(n.child_value()).asInt();
    if (name == "real") return Value(n.child_value()).asDouble();
    if (name == "true") return true;
    if (name == "false") return false;
    log("FileUtils: property list [%s]: unsupported <%s> read as nothing", fileName.c_str(), n.name());
    return {};
}

}  // namespace

// Created on first use and never deleted, so it stays usable while other static objects are being
// destroyed at exit.
FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() = default;

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const auto& p : paths)
        if (!p.empty()) _searchPaths.push_back(absoluteDir(p));
    // Cached paths were found with the old roots and could now point to the wrong file.
    _cache.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (path.empty()) return;
    std::string p = absoluteDir(path);
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), p);
    } else {
        _searchPaths.push_back(p);
    }
    _cache.clear();
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& folders) {
    _resolutions.clear();
    // The slash is needed because lookups append the folder to the root as plain text.
    for (const auto& f : folders)
        if (!f.empty()) _resolutions.push_back(withSlash(f));
    _cache.clear();
}

void FileUtils::setWritablePath(const std::string& path) {
    _writablePath = path.empty() ? std::string() : absoluteDir(path);
    // The next getWritablePath call has to create the new folder.
    _writableCreated = false;
    _cache.clear();
}

// Picks a default on first use if none was set: with XDG_DATA_HOME unset or empty and HOME
// "/home/a", it is "/home/a/.local/share/eng/". Creation is attempted once per path, and its error
// is not reported.
const std::string& FileUtils::getWritablePath() const {
    if (_writablePath.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::string base = xdg && *xdg ? xdg : (home && *home ? std::string(home) + "/.local/share" : "/tmp");
        _writablePath = absoluteDir(base + "/eng");
    }
    if (!_writableCreated) {
        std::error_code ec;
        fs::create_directories(_writablePath, ec);
        _writableCreated = true;
    }
    return _writablePath;
}

// Expects an absolute path already in normal form, since ".." left inside would defeat the prefix
// tests. Asking for the writable path can also create that folder.
bool FileUtils::isInsideRoots(const std::string& normalized) const {
    for (const auto& root : _searchPaths)
        if (isUnder(normalized, root)) return true;
    return isUnder(normalized, getWritablePath());
}

// Applies the same tests as fullPathForFilename, but does not log and does not look for the file.
bool FileUtils::isRefused(const std::string& name) const {
    fs::path p = fs::path(name).lexically_normal();
    if (p.is_absolute()) return !isInsideRoots(p.string());
    return leavesItsFolder(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // The key is the name exactly as given, so two spellings of one file take two entries. Misses
    // are not stored, so a file that appears later is found at the next lookup.
    if (auto it = _cache.find(name); it != _cache.end()) return it->second;

    fs::path p = fs::path(name).lexically_normal();
    if (p.is_absolute()) {
        std::string normalized = p.string();
        if (!isInsideRoots(normalized)) {
            log("FileUtils: refused [%s]: outside the search paths and the writable directory", name.c_str());
            return {};
        }
        if (!isRegularFile(normalized)) return {};
        return _cache[name] = normalized;
    }
    if (leavesItsFolder(p)) {
        log("FileUtils: refused [%s]: it leaves the search paths", name.c_str());
        return {};
    }
    // With roots "/a/" and "/b/" and the resolution "hd/", "x.png" is tried as "/a/hd/x.png",
    // "/a/x.png", "/b/hd/x.png" and "/b/x.png"; the first regular file wins.
    for (const auto& root : _searchPaths) {
        for (const auto& res : _resolutions) {
            std::string candidate = (fs::path(root + res) / p).string();
            if (isRegularFile(candidate)) return _cache[name] = candidate;
        }
        std::string candidate = (fs::path(root) / p).string();
        if (isRegularFile(candidate)) return _cache[name] = candidate;
    }
    return {};
}

// Looks directly in the search paths: resolution folders are not tried, and nothing is cached.
bool FileUtils::isDirectoryExist(const std::string& name) const {
    if (name.empty() || isRefused(name)) return false;
    std::error_code ec;
    fs::path p = fs::path(name).lexically_normal();
    if (p.is_absolute()) return fs::is_directory(p, ec);
    for (const auto& root : _searchPaths)
        if (fs::is_directory(fs::path(root) / p, ec)) return true;
    return false;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return {};
    std::ifstream in(full, std::ios::binary);
    if (!in) return {};
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return {};
    std::ifstream in(full, std::ios::binary | std::ios::ate);
    if (!in) return {};
    // Read at its size in one go: growing a stream buffer copies a large file several times.
    const std::streamoff size = in.tellg();
    // A size of zero or less cannot be relied on as the length, so the stream is read to its end
    // instead.
    if (size <= 0) {
        in.seekg(0);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string text(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(text.data(), size);
    // Cuts the text to what was really read, in case the file became shorter after its size was
    // taken.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// The prefix test runs on the normal form, so with the writable directory "/w/", "/w/../etc/x"
// becomes "/etc/x" and is refused. Callers must use the returned path and treat an empty one as
// refusal.
std::string FileUtils::writableTarget(const std::string& fullPath, const char* what) const {
    std::string normalized = fs::path(fullPath).lexically_normal().string();
    if (!fs::path(fullPath).is_absolute() || !isUnder(normalized, getWritablePath())) {
        log("FileUtils: refused to %s [%s]: only the writable directory takes files", what, fullPath.c_str());
        return {};
    }
    return normalized;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath,
                                  const std::string& backupPath) const {
    const std::string target = writableTarget(fullPath, "write");
    if (target.empty()) return false;
    // Both paths are checked before anything is touched, so a refused backup path stops the write
    // while the disk is still unchanged.
    const std::string backup = backupPath.empty() ? std::string() : writableTarget(backupPath, "write");
    if (!backupPath.empty() && backup.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(target).parent_path(), ec);
    // It sits in the target's own folder because a rename replaces a file in one step only within
    // one file system.
    const std::string tmp = target + ".tmp";
    if (!writeDurably(tmp, data)) {
        log("FileUtils: cannot write [%s]: %s", tmp.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // This has to come before the rename below, while the target name still leads to the old
    // content. On a first write there is no old file, so no backup is made.
    if (!backup.empty() && isRegularFile(target) && !keepUnderSecondName(target, backup))
        log("FileUtils: cannot keep [%s] as [%s]: %s", target.c_str(), backup.c_str(), std::strerror(errno));
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        log("FileUtils: cannot replace [%s]: %s", target.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolderOf(target);
    // The backup got its name by a rename too, so its folder needs its own flush unless it is the
    // one just flushed.
    if (!backup.empty() && fs::path(backup).parent_path() != fs::path(target).parent_path())
        syncFolderOf(backup);
    _cache.erase(fullPath);
    if (!backupPath.empty()) _cache.erase(backupPath);
    return true;
}

bool FileUtils::renameFile(const std::string& fromFullPath, const std::string& toFullPath) const {
    const std::string from = writableTarget(fromFullPath, "move");
    const std::string to = writableTarget(toFullPath, "move");
    if (from.empty() || to.empty()) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        log("FileUtils: cannot move [%s] to [%s]: %s", from.c_str(), to.c_str(), std::strerror(errno));
        return false;
    }
    syncFolderOf(to);
    // Cleared as a whole, because relative names may also have resolved to either path.
    _cache.clear();
    return true;
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    const std::string target = writableTarget(fullPath, "remove");
    if (target.empty()) return false;
    std::error_code ec;
    _cache.clear();
    // False also when there was nothing to remove.
    return fs::remove(target, ec);
}

ValueMap FileUtils::getValueMapFromString(const std::string& xml, const std::string& nameForLog) const {
    pugi::xml_document doc;
    auto result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        log("FileUtils: property list [%s] does not parse: %s", nameForLog.c_str(), result.description());
        return {};
    }
    pugi::xml_node root = doc.child("plist");
    // With a plist element present, only a dict directly inside it counts; a bare dict is looked
    // for only without one.
    pugi::xml_node dict = root ? root.child("dict") : doc.child("dict");
    if (!dict) {
        log("FileUtils: property list [%s] has no dict", nameForLog.c_str());
        return {};
    }
    PlistReader reader{nameForLog};
    return reader.dict(dict, 0);
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    // Checked first so that a missing file is logged as such and not as a parse error; the read
    // that follows finds the path in the cache.
    if (fullPathForFilename(name).empty()) {
        log("FileUtils: property list [%s] not found", name.c_str());
        return {};
    }
    return getValueMapFromString(getStringFromFile(name), name);
}

}  // namespace eng
