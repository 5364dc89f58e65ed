/*
 * Checks integer preferences at three levels: the behaviour a disk store shares with the in-memory
 * kind, the text accepted by readPreferences and produced by preferencesText, and the file as
 * other stores and processes find it. The disk tests plant bytes in a temporary folder, open a
 * PreferencesStore on them, then compare its entries, the folder's contents and the collected log
 * lines. To learn what really reached the disk they open another store on the same path, because
 * the first could answer from memory. The process tests drive a helper program through Writer,
 * whose output is read to the end before its exit status is collected.
 */
#include "engine/store/PreferencesStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

// POSIX leaves the declaration of this variable to the program; posix_spawn needs it to hand the
// child the same environment.
extern char** environ;

namespace hop {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// The two ends of int32_t catch sign and range mistakes that small values would miss: one step
// past either end, 2147483648 or -2147483649, has to be refused.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Binary mode keeps the bytes exact, so a broken store can be compared with what was planted. A
// file that cannot be opened reads as no bytes rather than failing the test here.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier contents. The stream is flushed and closed on return, so a store opened on
// the next line sees all the bytes. Folders are not created.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make exact comparison
    // possible.
    std::sort(names.begin(), names.end());
    return names;
}

/// A fresh folder for each test, removed afterwards; `log` collects the store's log lines.
class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "hop-prefs-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, which is why it gets the string's own
        // mutable buffer. The path is copied to dir only after the folder exists.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "prefs.json";
    }
    void TearDown() override {
        // The error_code overload reports trouble through its argument, so a failed cleanup does
        // not throw out of TearDown.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    PreferencesStore::LogSink sink() {
        // The sink captures the fixture, so a store must not log through it after the test object
        // is gone. Several stores in one test share the same log, and the size checks count lines
        // from all of them.
        return [this](const std::string& line) { log.push_back(line); };
    }

    fs::path dir;
    fs::path file;
    std::vector<std::string> log;
};

// --- The behaviour every Preferences shares --------------------------------------------------

template <typename T>
struct PreferencesContractTest : PreferencesStoreTest {
    std::unique_ptr<Preferences> make() {
        // The choice has to be made at compile time: each instantiation compiles only its own
        // branch, so the two types need not share a constructor signature.
        if constexpr (std::is_same_v<T, PreferencesStore>)
            return std::make_unique<PreferencesStore>(file, sink());
        else
            return std::make_unique<T>();
    }
};
using Implementations = ::testing::Types<PreferencesStore, MemoryPreferences>;
// Each typed test below runs once per listed type. A further implementation joins by being added
// to the list, with a branch in make() if it needs constructor arguments.
TYPED_TEST_SUITE(PreferencesContractTest, Implementations);

TYPED_TEST(PreferencesContractTest, AbsentKeysReadZeroAndWrittenZeroIsStillAKey) {
    auto prefs = this->make();
    EXPECT_EQ(prefs->getInt("TopScore"), 0);
    EXPECT_FALSE(prefs->hasKey("TopScore"));
    EXPECT_TRUE(prefs->entries().empty());

    // Storing 0 must create the key, although getInt answers 0 either way; only hasKey and entries
    // can tell the two apart. The lookup of "topscore" also pins keys as case-sensitive.
    prefs->setInt("TopScore", 0);
    EXPECT_TRUE(prefs->hasKey("TopScore"));
    EXPECT_FALSE(prefs->hasKey("topscore"));
    EXPECT_EQ(prefs->getInt("TopScore"), 0);
}

TYPED_TEST(PreferencesContractTest, OverwritesAndListsEntriesSortedByKey) {
    auto prefs = this->make();
    prefs->setInt("Zeta", kMax);
    prefs->setInt("Alpha", kMin);
    prefs->setInt("Music", 1);
    // A second write to the same key replaces the value, so four calls leave three entries, listed
    // by key and not in the order Zeta, Alpha, Music in which they were first set.
    prefs->setInt("Music", -1);
    EXPECT_EQ(prefs->getInt("Music"), -1);
    EXPECT_EQ(prefs->entries(), (Entries{{"Alpha", kMin}, {"Music", -1}, {"Zeta", kMax}}));
    EXPECT_TRUE(this->log.empty());
}

// --- The file on disk ------------------------------------------------------------------------

TEST_F(PreferencesStoreTest, OpeningAMissingStoreWritesNothing) {
    // Even the parent folder is missing, which shows that opening creates nothing and that a
    // missing store is an ordinary start, not something to log.
    PreferencesStore store(dir / "not-yet" / "prefs.json", sink());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(fs::exists(dir / "not-yet"));
    EXPECT_TRUE(log.empty());
}

TEST_F(PreferencesStoreTest, EachWriteReachesTheFileBeforeSetIntReturns) {
    const fs::path nested = dir / "data" / "saves" / "prefs.json";  // folders created on demand
    PreferencesStore writer(nested, sink());
    std::vector<std::pair<std::string, int32_t>> observed;
    // The callback runs inside setInt, and the store it opens reads the path afresh. Calling the
    // observer before the file was in place would make this comparison fail.
    writer.setWriteObserver([&](std::string_view key, int32_t value) {
        // By the time the engine hears of a write, the file already has it.
        EXPECT_EQ(PreferencesStore(nested, sink()).getInt(key), value);
        observed.emplace_back(std::string(key), value);
    });

    writer.setInt("TopScore", 12);
    writer.setInt("Coins", -40);
    writer.setInt("TopScore", 13);

    // Read by a second store while the first is still open: nothing waits for a flush on exit.
    PreferencesStore reader(nested, sink());
    EXPECT_EQ(reader.entries(), (Entries{{"Coins", -40}, {"TopScore", 13}}));
    // The observer hears one call per write in call order, so TopScore appears twice here but
    // once, with its final 13, in the entries above.
    EXPECT_EQ(observed, (Entries{{"TopScore", 12}, {"Coins", -40}, {"TopScore", 13}}));
    EXPECT_EQ(writer.file(), nested);
    EXPECT_TRUE(log.empty());
}

TEST_F(PreferencesStoreTest, FileIsJsonWithKeysInOrderAndNoTemporariesLeft) {
    {
        PreferencesStore store(file, sink());
        store.setInt("Zeta", 3);
        store.setInt("Alpha", kMin);
        store.setInt("Mid", kMax);
    }
    const std::string text = readBytes(file);
    // The exact text is pinned: two-space indent, one key per line, sorted keys and a final
    // newline. A change of layout has to change this line too.
    EXPECT_EQ(text, "{\n  \"Alpha\": -2147483648,\n  \"Mid\": 2147483647,\n  \"Zeta\": 3\n}\n");
    // The folder must hold the store alone, so any temporary used while writing has to be gone
    // after three writes.
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"prefs.json"});
}

TEST_F(PreferencesStoreTest, ReadsAHandWrittenStore) {
    // Spacing, tabs, carriage returns and key order all differ from what the store writes itself,
    // and must not matter on reading.
    writeBytes(file, "{ \"TopScore\" : 12,\n\t\"Low\": -2147483648, \"High\": 2147483647,\r\n \"Zero\": 0 }");
    PreferencesStore store(file, sink());
    EXPECT_EQ(store.entries(), (Entries{{"High", kMax}, {"Low", kMin}, {"TopScore", 12}, {"Zero", 0}}));
    EXPECT_TRUE(log.empty());
}

TEST_F(PreferencesStoreTest, LeftoverTemporaryFromAKilledWriterIsRemovedOnOpen) {
    writeBytes(file, "{\"TopScore\": 5}");
    // The name is the store's own file name plus ".tmp-" and a suffix. Its 6 must not win over the
    // 5 in the real file, and the clean-up must match only such names, which is why notes.txt has
    // to survive.
    writeBytes(dir / "prefs.json.tmp-a1b2c3", "{\"TopScore\": 6");
    writeBytes(dir / "notes.txt", "keep me");
    PreferencesStore store(file, sink());
    EXPECT_EQ(store.getInt("TopScore"), 5);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"notes.txt", "prefs.json"}));
}

TEST_F(PreferencesStoreTest, UnwritableFolderKeepsValuesInMemoryAndLogsOnce) {
    // A regular file where the folder should be defeats writing even for root.
    writeBytes(dir / "blocker", "");
    const fs::path blocked = dir / "blocker" / "prefs.json";
    PreferencesStore store(blocked, sink());
    store.setInt("TopScore", 7);
    store.setInt("Coins", 8);
    EXPECT_EQ(store.getInt("TopScore"), 7);
    EXPECT_EQ(store.getInt("Coins"), 8);
    // Two writes failed but one line is logged, so a game that saves often does not flood its log.
    // The assertion is fatal because log[0] is read next.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(blocked.string()), std::string::npos) << log[0];

    // Once writing works again, the next write saves what was kept in memory too.
    fs::remove(dir / "blocker");
    // The folder named "blocker" is created by this write, now that no file has that name. All
    // three values must reach the disk, so a write saves the whole set and not just the key being
    // set.
    store.setInt("Music", 1);
    EXPECT_EQ(PreferencesStore(blocked, sink()).entries(),
              (Entries{{"Coins", 8}, {"Music", 1}, {"TopScore", 7}}));
    EXPECT_EQ(log.size(), 1u);
}

// --- Broken stores are kept aside --------------------------------------------------------------

struct BrokenStore {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters and
    // digits, as GoogleTest requires.
    const char* name;
    // A std::string and not a C string, because some contents include NUL bytes; those entries
    // pass an explicit length, 16 for EmbeddedNul, to keep the bytes after the NUL.
    std::string bytes;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second copy of the
// Test base beside the one from the fixture.
class BrokenStoreTest : public PreferencesStoreTest, public ::testing::WithParamInterface<BrokenStore> {};

TEST_P(BrokenStoreTest, IsKeptAsideLoggedAndReadsAsDefaults) {
    const std::string bytes = GetParam().bytes;
    writeBytes(file, bytes);

    PreferencesStore store(file, sink());
    // Refusal is all or nothing: in the AboveInt32 case "Coins": 1 is fine by itself, yet it must
    // not show up beside the TopScore that is out of range.
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(store.getInt("TopScore"), 0);

    const fs::path aside = dir / "prefs.json.bad";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(aside.string()), std::string::npos) << log[0];
    // The broken file is moved, not copied. Its old name is free again, so the write below starts
    // a new store there.
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(readBytes(aside), bytes);

    // The game carries on with a fresh store; the broken one stays untouched.
    store.setInt("TopScore", 3);
    EXPECT_EQ(PreferencesStore(file, sink()).getInt("TopScore"), 3);
    EXPECT_EQ(readBytes(aside), bytes);
    EXPECT_EQ(log.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, BrokenStoreTest,
    ::testing::Values(BrokenStore{"Garbage", "TopScore=12 \x01\xff"},
                      BrokenStore{"Truncated", "{\n  \"Coins\": 4,\n  \"TopSc"},
                      BrokenStore{"StringValue", "{\"TopScore\": \"12\"}"},
                      BrokenStore{"AboveInt32", "{\"Coins\": 1, \"TopScore\": 2147483648}"},
                      BrokenStore{"BelowInt32", "{\"TopScore\": -2147483649}"},
                      BrokenStore{"HugeNumber", "{\"TopScore\": 123456789012345678901234567890}"},
                      BrokenStore{"Fraction", "{\"TopScore\": 1.5}"},
                      BrokenStore{"Exponent", "{\"TopScore\": 1e3}"},
                      BrokenStore{"Boolean", "{\"MusicOn\": true}"},
                      BrokenStore{"Null", "{\"TopScore\": null}"},
                      BrokenStore{"NestedObject", "{\"TopScore\": {\"value\": 1}}"},
                      BrokenStore{"NotAnObject", "[1, 2, 3]"},
                      BrokenStore{"TrailingGarbage", "{\"TopScore\": 1} x"},
                      BrokenStore{"EmbeddedNul", std::string("{\"TopScore\": 1\0}", 16)},
                      BrokenStore{"Empty", ""},
                      BrokenStore{"OnlyWhitespace", " \n\t\n"},
                      BrokenStore{"BeyondDouble", "{\"TopScore\": 1e400}"},
                      BrokenStore{"BeyondDoubleNegative", "{\"TopScore\": -1e400}"},
                      BrokenStore{"NegativeZero", "{\"TopScore\": -0}"},
                      BrokenStore{"WholeWithAPoint", "{\"TopScore\": 1.0}"},
                      BrokenStore{"NestedList", "{\"TopScore\": [1]}"},
                      BrokenStore{"DuplicateKey", "{\"TopScore\": 1, \"Coins\": 2, \"TopScore\": 3}"},
                      BrokenStore{"TwoObjects", "{\"TopScore\": 1}{\"Coins\": 2}"},
                      BrokenStore{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)}),
    [](const ::testing::TestParamInfo<BrokenStore>& info) { return std::string(info.param.name); });

TEST_F(PreferencesStoreTest, AStoreCutShortAnywhereIsKeptAside) {
    // A cut can fall inside the last number: after "21474" the digits still form a number in
    // range, so only the missing brace shows that the store is incomplete.
    const std::string whole = "{\n  \"Coins\": -40,\n  \"MusicOn\": 1,\n  \"TopScore\": 2147483647\n}\n";
    // Every cut before the closing brace leaves a store that cannot be read.
    for (size_t length = 0; length < whole.rfind('}'); ++length) {
        SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
        writeBytes(file, whole.substr(0, length));
        // The log is emptied for each cut so that the count of one below belongs to this length
        // alone.
        log.clear();
        PreferencesStore store(file, sink());
        EXPECT_TRUE(store.entries().empty());
        EXPECT_EQ(log.size(), 1u);
        EXPECT_FALSE(fs::exists(file));
        // Removes the file set aside in this pass, so the next length starts in an empty folder
        // and files do not pile up under numbered names.
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    }
}

// --- What counts as a store ------------------------------------------------------------------

struct StoreText {
    // Ends at the first NUL, so contents with an embedded NUL belong in the BrokenStore list
    // instead.
    const char* text;
    /// A piece of the reason for refusing it; null when the text is a store.
    const char* refusedFor;
};

TEST(ReadPreferences, TakesWhatTheStoreWritesAndRefusesAnythingElseSayingWhy) {
    // Expected reasons are matched as fragments, so the full message may say more. They name the
    // key and, for a wrongly written number, repeat it as it stood: 1E2 is refused for its form
    // although its value is a whole number. A repeated key is refused even when both values agree.
    const StoreText cases[] = {
        {"{}", nullptr},
        {"\xEF\xBB\xBF{\"TopScore\": 1}", nullptr},  // a byte order mark from an editor
        {" {\"Low\":-2147483648,\"High\" :\t2147483647 } \n", nullptr},
        {"{\"\": 0, \"T\\u00e9\\\"x\": -1}", nullptr},
        {"{\"TopScore\": 1e400}", "'TopScore' (1e400) does not fit in 32 bits"},
        {"{\"TopScore\": 2147483648}", "'TopScore' does not fit in 32 bits"},
        {"{\"TopScore\": -2147483649}", "'TopScore' does not fit in 32 bits"},
        {"{\"TopScore\": 99999999999999999999999}", "'TopScore' does not fit in 32 bits"},
        {"{\"TopScore\": -0}", "'TopScore' is written -0"},
        {"{\"TopScore\": 1.0}", "'TopScore' is written 1.0"},
        {"{\"TopScore\": 1E2}", "'TopScore' is written 1E2"},
        {"{\"TopScore\": -0.0}", "'TopScore' is written -0.0"},
        {"{\"MusicOn\": true}", "'MusicOn' is true or false"},
        {"{\"MusicOn\": null}", "'MusicOn' is null"},
        {"{\"MusicOn\": \"1\"}", "'MusicOn' is a text"},
        {"{\"MusicOn\": {\"on\": 1}}", "'MusicOn' is an object"},
        {"{\"MusicOn\": [1]}", "'MusicOn' is a list"},
        {"{\"A\": 1, \"A\": 1}", "'A' appears twice"},
        {"[]", "the top level is not a JSON object"},
        {"7", "the top level is not a JSON object"},
        {"1e400", "the top level is not a JSON object"},
        {"{\"A\": 1} 2", "not valid JSON"},
        {"{\"A\": 01}", "not valid JSON"},
        {"{\"A\": +1}", "not valid JSON"},
        {"{\"A\": 1,}", "not valid JSON"},
        {"{\"\xff\": 1}", "not valid JSON"},
        {"", "not valid JSON"},
    };
    for (const StoreText& c : cases) {
        SCOPED_TRACE(c.text);
        // The map starts with an entry that none of the texts contain. Success must replace the
        // whole map, so the entry disappears; refusal must leave the map as it was, so a caller
        // never sees half a store.
        PreferenceValues values{{"Untouched", 9}};
        const std::string problem = readPreferences(c.text, values);
        if (!c.refusedFor) {
            EXPECT_EQ(problem, "");
            EXPECT_FALSE(values.count("Untouched"));
        } else {
            EXPECT_NE(problem.find(c.refusedFor), std::string::npos) << problem;
            EXPECT_EQ(values, (PreferenceValues{{"Untouched", 9}}));
        }
    }
}

TEST(ReadPreferences, ReadsBackWhatItWrites) {
    // The keys need escaping or care in JSON: a quote, a backslash, a tab, a NUL and a non-ASCII
    // letter. The NUL is appended separately because a plain literal would end at it.
    const PreferenceValues values{{"", 0},           {"Low", kMin},   {"High", kMax},
                                  {"Quote\"Back\\", 1}, {"Tab\tNul" + std::string(1, '\0'), -1},
                                  {"Caf\xC3\xA9", 2}};
    PreferenceValues read;
    EXPECT_EQ(readPreferences(preferencesText(values), read), "");
    EXPECT_EQ(read, values);
}

TEST_F(PreferencesStoreTest, AnEarlierBrokenStoreKeptAsideIsNeverReplaced) {
    writeBytes(file, "first broken");
    // Opening is enough to move the broken file aside, so the store is a temporary destroyed at
    // once. The second round finds "prefs.json.bad" taken and must move on to "prefs.json.bad.1".
    PreferencesStore{file, sink()};
    writeBytes(file, "second broken");
    PreferencesStore{file, sink()};

    EXPECT_EQ(readBytes(dir / "prefs.json.bad"), "first broken");
    EXPECT_EQ(readBytes(dir / "prefs.json.bad.1"), "second broken");
    EXPECT_EQ(log.size(), 2u);
}

// --- Other processes -----------------------------------------------------------------------

/// The hop_prefs_writer program (tests/engine/prefs_writer_main.cpp).
std::string writerProgram() {
#ifdef HOP_PREFS_WRITER
    return HOP_PREFS_WRITER;
#else
    // Looks beside the running test binary, so the result does not depend on the working
    // directory. It relies on /proc, and read_symlink throws where that link is absent.
    return (fs::read_symlink("/proc/self/exe").parent_path() / "hop_prefs_writer").string();
#endif
}

/// A running hop_prefs_writer whose stdout comes through a pipe.
class Writer {
public:
    explicit Writer(const std::vector<std::string>& args) {
        int fds[2];
        // On failure pid_ and out_ both stay -1, so started() is false and the destructor has
        // nothing to do.
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child carries out these actions in the order added: stdout must become the pipe's
        // write end before the original descriptors are closed.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> all{writerProgram()};
        all.insert(all.end(), args.begin(), args.end());
        // Holds pointers into the strings of "all", so that vector must be complete first; growing
        // it later could move the strings and leave the pointers dangling.
        std::vector<char*> argv;
        for (auto& arg : all) argv.push_back(arg.data());
        // posix_spawn finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // With the parent's write end closed, the child holds the writing side, and reading ends
        // when the child does. Were it left open here, readLine would wait forever for more
        // output.
        out_ = fds[0];
    }
    ~Writer() {
        // Covers a test that leaves early through a failed assertion: the child is killed and then
        // reaped, so it neither runs on nor stays a zombie. After wait() this is skipped, because
        // pid_ is -1.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    // Also false once wait() has collected the child.
    bool started() const { return pid_ > 0; }

    /// The next line of output without its newline, or nullopt at the end of output.
    std::optional<std::string> readLine() {
        for (;;) {
            // One read may bring several lines or part of one. With "a 1\nb" buffered, this
            // returns "a 1" and keeps "b" until its newline arrives.
            if (size_t end = buffered_.find('\n'); end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            char chunk[4096];
            ssize_t got = ::read(out_, chunk, sizeof chunk);
            // A signal can interrupt the read without the output having ended, so it is tried
            // again.
            if (got < 0 && errno == EINTR) continue;
            // An unfinished last line is dropped here. For a killed writer that is right: a write
            // begins only after its announcement, so a half-sent line has no write behind it.
            if (got <= 0) return std::nullopt;
            buffered_.append(chunk, static_cast<size_t>(got));
        }
    }
    std::vector<std::string> readAllLines() {
        std::vector<std::string> lines;
        while (auto line = readLine()) lines.push_back(*line);
        return lines;
    }
    // Only sends the signal. Output already in the pipe can still be read, and wait() must follow
    // to collect the status.
    void kill() { ::kill(pid_, SIGKILL); }
    /// The raw wait status.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The system may reuse the number once the child is reaped, so it is forgotten to keep the
        // destructor from signalling an unrelated process.
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
};

int runWriter(const std::vector<std::string>& args, std::vector<std::string>* output = nullptr) {
    Writer writer(args);
    EXPECT_TRUE(writer.started()) << writerProgram();
    // Output is drained before waiting. The other order could hang, with the child blocked on a
    // full pipe and the parent waiting for it to exit.
    std::vector<std::string> lines = writer.readAllLines();
    if (output) *output = lines;
    int status = writer.wait();
    // Gives the exit code, or -1 when a signal ended the child.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PreferencesStoreTest, ValuesPersistAcrossProcesses) {
    {
        PreferencesStore store(file, sink());
        store.setInt("TopScore", kMax);
        store.setInt("Volume", kMin);
        store.setInt("MusicOn", 1);
    }
    std::vector<std::string> dumped;
    ASSERT_EQ(runWriter({"dump", file.string()}, &dumped), 0);
    EXPECT_EQ(dumped, (std::vector<std::string>{"MusicOn 1", "TopScore 2147483647", "Volume -2147483648"}));

    // The other process changes one existing key and adds a new one; MusicOn and Volume must
    // survive, so it has to load the store before saving it.
    ASSERT_EQ(runWriter({"set", file.string(), "TopScore", "-7", "Coins", "123456789"}), 0);
    PreferencesStore reopened(file, sink());
    EXPECT_EQ(reopened.entries(),
              (Entries{{"Coins", 123456789}, {"MusicOn", 1}, {"TopScore", -7}, {"Volume", kMin}}));
    EXPECT_TRUE(log.empty());
}

TEST_F(PreferencesStoreTest, WriterKilledAtAnyMomentLeavesTheLastOrPreviousState) {
    // Each round starts a writer on the store the previous round left, lets it write for a
    // random moment and kills it. The writer announces each write before making it, so the
    // store must hold the state after the last announced write or after the one before it.
    const unsigned seed = std::random_device{}();
    // Printed with any failure, so the same sequence of delays can be tried again, though process
    // timing will still vary.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 12'000);

    std::map<std::string, int32_t> state;  // what the store held when the round began
    int roundsThatWrote = 0;
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Writer writer({"burst", file.string()});
        ASSERT_TRUE(writer.started()) << writerProgram();
        // Waiting for this line keeps start-up time out of the random delay, which at 12
        // milliseconds at most could otherwise pass before the first write.
        ASSERT_EQ(writer.readLine(), "ready");
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        writer.kill();
        std::vector<std::string> announced = writer.readAllLines();
        const int status = writer.wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;

        // With no announcement both stay equal to the starting state. From A=1, the lines "A 2"
        // and "A 3" give last A=3 and previous A=2, and the file may hold either; A=1 would mean a
        // finished write was lost.
        std::map<std::string, int32_t> last = state, previous = state;
        for (const std::string& line : announced) {
            std::istringstream words(line);
            std::string key;
            int64_t value = 0;
            ASSERT_TRUE(words >> key >> value) << line;
            previous = last;
            last[key] = static_cast<int32_t>(value);
        }
        if (!announced.empty()) ++roundsThatWrote;

        PreferencesStore store(file, sink());
        // The log is not cleared between rounds, so a store found broken in any round stops the
        // test here.
        ASSERT_TRUE(log.empty()) << log[0];
        const Entries loaded = store.entries();
        const Entries lastEntries(last.begin(), last.end()), previousEntries(previous.begin(), previous.end());
        // Whole sets of entries are compared, so a file mixing keys from two states fails even if
        // each value was right at some time.
        ASSERT_TRUE(loaded == lastEntries || loaded == previousEntries)
            << "loaded Burst=" << store.getInt("Burst") << " Mirror=" << store.getInt("Mirror")
            << ", last announced Burst=" << last["Burst"] << " Mirror=" << last["Mirror"];
        // Takes what was actually loaded, not the last announcement, because the next writer
        // continues from whichever state survived the kill.
        state = std::map<std::string, int32_t>(loaded.begin(), loaded.end());
    }
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bad"));
    // Guards against a writer that never got going, which would make the rounds prove nothing.
    EXPECT_GE(roundsThatWrote, kRounds / 2);
}

}  // namespace
}  // namespace hop
