/*
 * Reads, extends and rewrites the stored list of colour sets. Callers hold the list themselves:
 * read fills it, append and find work on it in memory, and write turns the whole of it into text
 * and swaps it in for the old file. Failures of read and write come back as false with a message,
 * and the order in write (write, flush, close, rename, flush the folder) keeps a half-written file
 * from taking the resource's name.
 */
#include "game/menus/editor/ColorSetFile.h"

#include "engine/platform/TextResources.h"
#include "game/data/DB.h"
#include "game/data/RecordJson.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace game {

using Assets::Data::BirdColor;
using Assets::Data::RecordList;
namespace fs = std::filesystem;

namespace {

// Writes all of `text` to an open file, retrying interrupted and partial writes.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so one is given here for the message that fail
        // builds from it.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself permanent: the folder's entry is flushed too.
void syncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

fs::path ColorSetFile::path() {
    return *engine::TextResources::pathOf(Assets::Data::DB::kColorSetResource);
}

fs::path ColorSetFile::temporaryFile(const fs::path& file) {
    return file.string() + ".tmp";
}

bool ColorSetFile::read(const fs::path& file, RecordList<BirdColor>& sets, std::string& error) {
    std::error_code ec;
    // The link itself is looked at, not its target: a dangling link counts as present and ends as
    // an error below, not as an empty list.
    if (!fs::exists(fs::symlink_status(file, ec))) {
        sets = std::vector<std::shared_ptr<BirdColor>>();
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (fs::is_regular_file(file, ec) && in) text.assign(std::istreambuf_iterator<char>(in), {});
    if (!fs::is_regular_file(file, ec) || !in || in.bad()) {
        error = file.string() + ": cannot be read";
        return false;
    }
    // Parsed into a local list so that the caller's stays as it was when the text is refused.
    RecordList<BirdColor> read;
    std::string problem;
    if (!Assets::Data::RecordJson::read(text, read, problem) || !read) {
        error = file.string() + ": not a list of colour sets" + (problem.empty() ? "" : " (" + problem + ")");
        return false;
    }
    sets = std::move(read);
    return true;
}

bool ColorSetFile::write(const fs::path& file, const RecordList<BirdColor>& sets, std::string& error) {
    const std::string text = Assets::Data::RecordJson::write(sets) + "\n";
    const fs::path temp = temporaryFile(file);
    // Removes what was written so far and says what failed; the resource itself is not touched.
    auto fail = [&](const std::string& what) {
        // Taken first, because unlink may change errno.
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        error = temp.string() + ": " + what + " (" + why + "); " + file.string() + " is unchanged";
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot be created");
    auto failClosing = [&](const std::string& what) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return fail(what);
    };
    if (!writeAll(fd, text)) return failClosing("cannot be written");
    if (::fsync(fd) != 0) return failClosing("cannot be flushed to the disk");
    // Goes to fail, not failClosing: the descriptor must not be closed a second time after a
    // failed close.
    if (::close(fd) != 0) return fail("cannot be closed");
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace the resource");
    syncFolder(file.parent_path());
    return true;
}

std::shared_ptr<BirdColor> ColorSetFile::append(RecordList<BirdColor>& sets,
                                                const std::array<std::optional<std::string>, 5>& colors) {
    if (!sets) sets.emplace();
    auto c = std::make_shared<BirdColor>();
    // Counts from the list's length: with 4 sets the new one gets Id 5 and xp 10000.
    c->Id = static_cast<int32_t>(sets->size()) + 1;
    c->body = colors[0];
    c->belly = colors[1];
    c->beak = colors[2];
    c->neck = colors[3];
    c->eye = colors[4];
    c->locked = true;
    c->xp = kXpPerId * c->Id;
    sets->push_back(c);
    return c;
}

std::shared_ptr<BirdColor> ColorSetFile::find(const RecordList<BirdColor>& sets, int32_t id) {
    if (!sets) return nullptr;
    for (const auto& c : *sets)
        if (c && c->Id == id) return c;
    return nullptr;
}

int32_t ColorSetFile::nextId(int32_t id, size_t count) {
    // Widened to 64 bits so the largest Id cannot overflow. With 5 sets, 4 gives 5 and 5 gives 1;
    // with no sets a positive Id gives 1.
    const int64_t next = static_cast<int64_t>(id) + 1;
    return next > static_cast<int64_t>(count) ? 1 : static_cast<int32_t>(next);
}

std::optional<std::string> ColorSetFile::colorText(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::string out;
    for (char ch : text) {
        // The casts keep a negative char out of isxdigit and toupper, where it would be undefined.
        // "#ff8000" becomes "FF8000", "#fff" gives none.
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return out;
}

} // namespace game
