/*
 * Turns a game path into one under the storage root, works on it with POSIX and std::filesystem
 * calls, and reports failures as a log line plus a false or empty result. Methods that take a path
 * resolve it first, so a refused path never reaches the disk. Writes and copies meet in
 * WriteAtomic, which lets a callback fill the temporary file; whole-file reads go through ReadFile
 * and both listings through List. Move can hand its resolved paths on to Copy and Delete because
 * Resolve returns an absolute path unchanged.
 */
#include "engine/platform/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Only logs; the caller still has to return its own failure value. The operation is the public
// method's name, passed down through the helpers so the log names the call the game made.
void Fail(std::string_view operation, const fs::path& path, std::string_view why) {
    Log::Error("FileAccess." + std::string(operation) + " failed for " + path.string() + ": " + std::string(why));
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Writes all of data to fd, retrying short writes.
bool WriteFully(int fd, const uint8_t* data, size_t size) {
    // write may accept fewer bytes than asked: of 100 bytes it may take 60, and the next round
    // then sends the remaining 40 from data + 60. A size of 0 skips the loop, so an empty span
    // with a null pointer is fine.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written; nothing is lost by trying again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string RandomSuffix() {
    // One generator per thread, so concurrent writers share no state and need no lock.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s(8, '0');
    // 36 is the number of digits without the array's closing NUL, so the index stays within 0 to
    // 35.
    for (char& c : s) c = digits[rng() % 36];
    return s;
}

// Makes the rename itself durable.
void SyncDirectory(const fs::path& dir) {
    // A new name lives in the folder's own data, which fsync on the file does not cover. Failures
    // are ignored here: the rename has already happened and the new content is in place.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The atomic write: fill a temporary file next to the target, flush it,
// rename it into place. On any failure the temporary file is removed and the
// target is untouched.
bool WriteAtomic(std::string_view operation, const fs::path& target,
                 const std::function<bool(int fd, std::string& error)>& fill, bool ownerOnly = false) {
    std::error_code ec;
    // Checked before anything is created, so this case gets a clear message and leaves no
    // temporary file to remove.
    if (fs::is_directory(target, ec)) {
        Fail(operation, target, "a folder is in the way");
        return false;
    }
    fs::path dir = target.parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            Fail(operation, target, "cannot create its folder: " + ec.message());
            return false;
        }
    }

    fs::path temp;
    int fd = -1;
    // Only a name collision (EEXIST) is worth another random suffix; any other error would repeat,
    // so it ends the loop at once. After 16 collisions fd is still -1 and the write fails.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // It has to be in the target's folder because rename cannot cross file systems. For
        // "save.json" the name is ".tmp-save.json-" and eight random characters; the prefix is
        // what List hides and SweepTemporaryFiles looks for.
        temp = dir / (std::string(FileAccess::TempPrefix) + target.filename().string() + "-" + RandomSuffix());
        // 0666 lets the user's umask decide, as for any other file; secrets are never readable by others.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Fail(operation, target, "cannot create a temporary file: " + ErrnoText(errno));
        return false;
    }

    std::string error;
    bool ok = fill(fd, error);
    // Must come before the rename: otherwise a power loss could leave the new name pointing at
    // data that never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = "flush failed: " + ErrnoText(errno);
    }
    // close stands first in the condition so that the descriptor is released even after a failure.
    // The ok test then keeps the first error's text from being replaced by a later one.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "close failed: " + ErrnoText(errno);
    }
    if (ok && FileAccess::TestHooks::failBeforeRename) {
        ok = false;
        error = "simulated crash before rename";
    }
    // rename swaps the directory entry in one step. The target therefore takes on the temporary
    // file's permissions, not those of the file it replaces, and a target that is a symbolic link
    // is itself replaced rather than the file it points to.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = "rename failed: " + ErrnoText(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Fail(operation, target, error);
        return false;
    }
    SyncDirectory(dir.empty() ? fs::path(".") : dir);
    return true;
}

// Writes head and then body as one file, so a byte-order mark can go ahead of a large text without
// joining the two in memory. Either part may be empty.
bool WriteBuffer(std::string_view operation, const fs::path& target, std::span<const uint8_t> head,
                 std::span<const uint8_t> body, bool ownerOnly = false) {
    return WriteAtomic(
        operation, target,
        [&](int fd, std::string& error) {
            if (WriteFully(fd, head.data(), head.size()) && WriteFully(fd, body.data(), body.size())) return true;
            error = "write failed: " + ErrnoText(errno);
            return false;
        },
        ownerOnly);
}

// A view, not a copy: the string must outlive the span.
std::span<const uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::optional<std::vector<uint8_t>> ReadFile(std::string_view operation, const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(operation, path, ErrnoText(errno));
        return std::nullopt;
    }
    struct stat st{};
    // Opening a folder read-only succeeds on Linux, so it has to be told apart here to give a
    // clear message instead of a read error.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        Fail(operation, path, "it is a folder");
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    // The size is only a hint that saves reallocations. The loop below reads until end of file, so
    // a file that grows meanwhile, or one that reports size 0 as those in /proc do, is still read
    // in full.
    if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, since close may overwrite errno.
            int error = errno;
            ::close(fd);
            Fail(operation, path, ErrnoText(error));
            return std::nullopt;
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    return data;
}

// Resolve with a log line for a refusal. Exists and DirectoryExists call Resolve directly, as a
// plain question should not log an error.
std::optional<fs::path> ResolveFor(std::string_view operation, const fs::path& path) {
    auto resolved = FileAccess::Resolve(path);
    if (!resolved) Fail(operation, path, "the path leaves the storage folder");
    return resolved;
}

bool IsRoot(const fs::path& p) {
    std::error_code ec;
    fs::path root = Storage::Root();
    // The textual comparison also works when the folder does not exist. equivalent compares the
    // actual folders and so catches what text misses: a route through a link, or the trailing
    // slash that Resolve("") leaves on the root.
    return p.lexically_normal() == root.lexically_normal() || fs::equivalent(p, root, ec);
}

// Shared by ListDirectories and ListFiles. The type checks follow links, so a link to a folder is
// listed as a folder and a dangling link is in neither list.
std::vector<std::string> List(std::string_view operation, const fs::path& path, bool directories) {
    std::vector<std::string> names;
    try {
        auto dir = ResolveFor(operation, path);
        if (!dir) return names;
        std::error_code ec;
        if (!fs::exists(*dir, ec)) return names;
        if (!fs::is_directory(*dir, ec)) {
            Fail(operation, *dir, "not a folder");
            return names;
        }
        fs::directory_iterator it(*dir, ec), end;
        if (ec) {
            Fail(operation, *dir, ec.message());
            return names;
        }
        // On an error increment sets the iterator to end, so the loop stops and the check after it
        // reports the error. The names read up to then are still returned.
        for (; it != end; it.increment(ec)) {
            std::error_code typeError;
            bool isDir = it->is_directory(typeError);
            bool isFile = it->is_regular_file(typeError);
            std::string name = it->path().filename().string();
            // Temporary files of a write in progress are hidden, so a caller never picks up one
            // that is about to be renamed or removed.
            if (directories ? isDir : (isFile && !name.starts_with(FileAccess::TempPrefix)))
                names.push_back(std::move(name));
        }
        if (ec) Fail(operation, *dir, ec.message());
        std::sort(names.begin(), names.end());
    } catch (const std::exception& e) {
        Fail(operation, path, e.what());
        names.clear();
    }
    return names;
}

}  // namespace

std::optional<fs::path> FileAccess::Resolve(const Path& path) {
    if (path.is_absolute()) return path;
    // Normalising first exposes a climb hidden inside the path: "a/../../b" becomes "../b" and is
    // refused, while "a/../b" becomes "b" and is accepted. After this step a ".." that leaves the
    // root can only stand at the front. The check is on the text alone; links are not followed.
    fs::path normal = path.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") return std::nullopt;
    // "." and "a/.." both name the root itself; an empty path joins to it without a "." at the
    // end.
    if (normal == ".") normal.clear();
    return Storage::Root() / normal;
}

bool FileAccess::Exists(const Path& path) {
    try {
        auto p = Resolve(path);
        std::error_code ec;
        return p && fs::is_regular_file(*p, ec);
    } catch (const std::exception&) {
        return false;
    }
}

bool FileAccess::DirectoryExists(const Path& path) {
    try {
        auto p = Resolve(path);
        std::error_code ec;
        return p && fs::is_directory(*p, ec);
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::string> FileAccess::ReadAllText(const Path& path) {
    try {
        auto p = ResolveFor("ReadAllText", path);
        if (!p) return std::nullopt;
        auto bytes = ReadFile("ReadAllText", *p);
        if (!bytes) return std::nullopt;
        std::string text(bytes->begin(), bytes->end());
        if (text.starts_with(ByteOrderMark)) text.erase(0, ByteOrderMark.size());
        return text;
    } catch (const std::exception& e) {
        Fail("ReadAllText", path, e.what());
        return std::nullopt;
    }
}

bool FileAccess::WriteAllText(const Path& path, std::string_view text, bool withBom, bool ownerOnly) {
    try {
        auto p = ResolveFor("WriteAllText", path);
        if (!p) return false;
        // With withBom an empty text still produces a file of three bytes, which ReadAllText turns
        // back into an empty string.
        bool addBom = withBom && !text.starts_with(ByteOrderMark);
        return WriteBuffer("WriteAllText", *p, addBom ? AsBytes(ByteOrderMark) : std::span<const uint8_t>{},
                           AsBytes(text), ownerOnly);
    } catch (const std::exception& e) {
        Fail("WriteAllText", path, e.what());
        return false;
    }
}

std::optional<std::vector<uint8_t>> FileAccess::ReadAllBytes(const Path& path) {
    try {
        auto p = ResolveFor("ReadAllBytes", path);
        if (!p) return std::nullopt;
        return ReadFile("ReadAllBytes", *p);
    } catch (const std::exception& e) {
        Fail("ReadAllBytes", path, e.what());
        return std::nullopt;
    }
}

bool FileAccess::WriteAllBytes(const Path& path, std::span<const uint8_t> bytes) {
    try {
        auto p = ResolveFor("WriteAllBytes", path);
        if (!p) return false;
        return WriteBuffer("WriteAllBytes", *p, {}, bytes);
    } catch (const std::exception& e) {
        Fail("WriteAllBytes", path, e.what());
        return false;
    }
}

bool FileAccess::Copy(const Path& from, const Path& to, bool overwrite) {
    try {
        auto src = ResolveFor("Copy", from);
        // Both paths are resolved before either is tested, so two refused paths give two log
        // lines.
        auto dst = ResolveFor("Copy", to);
        if (!src || !dst) return false;
        std::error_code ec;
        if (!fs::is_regular_file(*src, ec)) {
            Fail("Copy", *src, "no such file");
            return false;
        }
        if (fs::exists(*dst, ec)) {
            if (!overwrite) {
                Fail("Copy", *dst, "the target exists");
                return false;
            }
            // Source and target are the same file, perhaps through a link or another spelling. It
            // already has the wanted content, so there is nothing to write.
            if (fs::equivalent(*src, *dst, ec)) return true;
        }
        int in = ::open(src->c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            Fail("Copy", *src, ErrnoText(errno));
            return false;
        }
        // Streamed, so a large bundle is never held in memory whole.
        bool ok = WriteAtomic("Copy", *dst, [&](int out, std::string& error) {
            uint8_t buffer[65536];
            for (;;) {
                ssize_t n = ::read(in, buffer, sizeof buffer);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    // Returning false makes WriteAtomic drop the partial copy and log this text;
                    // the old target stays as it was.
                    error = "read failed: " + ErrnoText(errno);
                    return false;
                }
                if (n == 0) return true;
                if (!WriteFully(out, buffer, static_cast<size_t>(n))) {
                    error = "write failed: " + ErrnoText(errno);
                    return false;
                }
            }
        });
        ::close(in);
        return ok;
    } catch (const std::exception& e) {
        Fail("Copy", from, e.what());
        return false;
    }
}

bool FileAccess::Move(const Path& from, const Path& to) {
    try {
        auto src = ResolveFor("Move", from);
        auto dst = ResolveFor("Move", to);
        if (!src || !dst) return false;
        std::error_code ec;
        // symlink_status looks at the link, not at what it points to, so a dangling link counts as
        // present both as source and as target.
        if (!fs::exists(fs::symlink_status(*src, ec))) {
            Fail("Move", *src, "no such file or folder");
            return false;
        }
        // rename would silently replace an existing file, so the target is checked beforehand.
        if (fs::exists(fs::symlink_status(*dst, ec))) {
            Fail("Move", *dst, "the target exists");
            return false;
        }
        if (IsRoot(*src)) {
            Fail("Move", *src, "the storage folder itself cannot be moved");
            return false;
        }
        fs::path dir = dst->parent_path();
        // The error is not looked at here: if the folder is missing, the rename fails and reports
        // why.
        if (!dir.empty()) fs::create_directories(dir, ec);
        if (::rename(src->c_str(), dst->c_str()) == 0) {
            SyncDirectory(dir.empty() ? fs::path(".") : dir);
            return true;
        }
        int error = errno;
        // Copy before Delete, so the data exists in at least one place throughout. If Delete
        // fails, Move returns false and both files remain. A folder does not take this route and
        // is reported as an error.
        if (error == EXDEV && fs::is_regular_file(*src, ec)) {
            if (!Copy(*src, *dst, false)) return false;
            return Delete(*src);
        }
        Fail("Move", *src, ErrnoText(error));
        return false;
    } catch (const std::exception& e) {
        Fail("Move", from, e.what());
        return false;
    }
}

bool FileAccess::Delete(const Path& path) {
    try {
        auto p = ResolveFor("Delete", path);
        if (!p) return false;
        std::error_code ec;
        // The link itself is examined, so a link to a folder is not refused as a folder: the link
        // is removed and its target stays.
        auto status = fs::symlink_status(*p, ec);
        if (!fs::exists(status)) return true;
        if (fs::is_directory(status)) {
            Fail("Delete", *p, "it is a folder");
            return false;
        }
        // remove returns false without an error when the file vanished after the check above; that
        // counts as success.
        if (!fs::remove(*p, ec) && ec) {
            Fail("Delete", *p, ec.message());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Fail("Delete", path, e.what());
        return false;
    }
}

bool FileAccess::CreateDirectory(const Path& path) {
    try {
        auto p = ResolveFor("CreateDirectory", path);
        if (!p) return false;
        std::error_code ec;
        fs::create_directories(*p, ec);
        std::error_code statError;
        // The outcome is judged by what is on disk, not by ec, so a folder that already existed or
        // that another process just made is a success. ec only supplies the message.
        if (!fs::is_directory(*p, statError)) {
            Fail("CreateDirectory", *p, ec ? ec.message() : "a file is in the way");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Fail("CreateDirectory", path, e.what());
        return false;
    }
}

bool FileAccess::DeleteDirectory(const Path& path) {
    try {
        auto p = ResolveFor("DeleteDirectory", path);
        if (!p) return false;
        std::error_code ec;
        auto status = fs::symlink_status(*p, ec);
        if (!fs::exists(status)) return true;
        // The status is that of the link itself, so a link to a folder is refused here, unlike in
        // DeleteDirectoryContents, which follows it and empties the folder behind it.
        if (!fs::is_directory(status)) {
            Fail("DeleteDirectory", *p, "not a folder");
            return false;
        }
        if (IsRoot(*p)) {
            Fail("DeleteDirectory", *p, "the storage folder itself cannot be deleted");
            return false;
        }
        fs::remove_all(*p, ec);
        if (ec) {
            Fail("DeleteDirectory", *p, ec.message());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Fail("DeleteDirectory", path, e.what());
        return false;
    }
}

bool FileAccess::DeleteDirectoryContents(const Path& path) {
    try {
        auto p = ResolveFor("DeleteDirectoryContents", path);
        if (!p) return false;
        std::error_code ec;
        if (!fs::is_directory(*p, ec)) {
            Fail("DeleteDirectoryContents", *p, "not a folder");
            return false;
        }
        // The entries are collected before anything is removed, because changing a folder while
        // iterating over it leaves unspecified which entries the iterator still visits.
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(*p, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        if (ec) {
            Fail("DeleteDirectoryContents", *p, ec.message());
            return false;
        }
        bool ok = true;
        // One entry that cannot be removed does not stop the rest; each failure is logged and the
        // result is false at the end.
        for (const auto& entry : entries) {
            std::error_code removeError;
            fs::remove_all(entry, removeError);
            if (removeError) {
                Fail("DeleteDirectoryContents", entry, removeError.message());
                ok = false;
            }
        }
        return ok;
    } catch (const std::exception& e) {
        Fail("DeleteDirectoryContents", path, e.what());
        return false;
    }
}

std::vector<std::string> FileAccess::ListDirectories(const Path& path) { return List("ListDirectories", path, true); }

std::vector<std::string> FileAccess::ListFiles(const Path& path) { return List("ListFiles", path, false); }

bool FileAccess::CanWrite(const Path& folder) {
    // An empty folder leaves just the file name, which Resolve puts under the storage root. The
    // prefix keeps the probe out of ListFiles and lets the sweep collect it if the Delete below
    // does not succeed.
    const Path probe = folder / (std::string(TempPrefix) + "write-check");
    if (!WriteAllBytes(probe, {})) return false;
    Delete(probe);
    return true;
}

int FileAccess::SweepTemporaryFiles(double minAgeSeconds) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = Storage::Root();
    if (root.empty() || !fs::is_directory(root, ec)) return 0;
    const auto now = fs::file_time_type::clock::now();
    int swept = 0;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (it->is_symlink(e)) {
            // A link is neither entered nor deleted, which keeps the sweep inside the storage
            // folder.
            if (it->is_directory(e)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(e) || !it->path().filename().string().starts_with(TempPrefix)) continue;
        const auto written = it->last_write_time(e);
        // Age counts from the last write, so a long copy that is still adding data stays young.
        // With the default of 60, a file written 10 seconds ago is kept and one from 5 minutes ago
        // goes. A time in the future gives a negative age, which is below any minimum of 0 or
        // more.
        if (e || std::chrono::duration<double>(now - written).count() < minAgeSeconds) continue;
        if (fs::remove(it->path(), e)) ++swept;
    }
    if (swept > 0) Log::Info("Deleted " + std::to_string(swept) + " temporary files left by an interrupted write");
    return swept;
}

}  // namespace engine
