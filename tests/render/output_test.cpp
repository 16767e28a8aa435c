// varnik-render's output paths, run as the real program: what it writes into,
// what it replaces, what it refuses, and what is left on disk afterwards.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>

#include "runrenderer.h"

namespace varnik {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

// A small file system of its own, mounted where root may mount; the full-disk
// and read-only cases need one.
bool MountSmallFileSystem(const fs::path& where, const char* options)
{
    fs::create_directories(where);
    return geteuid() == 0 && mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0;
}

struct OutputCase {
    const char* name;
    // Makes what the output path names; returns the path, or "" to skip with the reason in skip.
    std::function<std::string(const fs::path& dir, std::string& skip)> prepare;
    int status;
    std::string message; // a part of the one stderr line; "" for none
    // What must hold afterwards; the program's standard output was read into out.
    std::function<void(const fs::path& dir, const std::string& out)> check;
    bool readStdout = false;
    // The command that runs the renderer ("DIR/" at a word's start stands for the
    // case's folder), and the arguments before --output.
    std::vector<std::string> launcher = {};
    std::vector<std::string> arguments = {"--size", "64x48"};
    // Run as a user without root's rights: as nobody when the tests run as root.
    bool asNormalUser = false;
};

class RenderOutput : public ::testing::TestWithParam<OutputCase> {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("varnik-output-test-" + std::to_string(getpid()) + "-" + GetParam().name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        umount2((dir_ / "small").c_str(), MNT_DETACH);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_P(RenderOutput, WritesWhereItShouldAndHarmsNothing)
{
    const OutputCase& c = GetParam();
    std::string skip;
    const std::string output = c.prepare(dir_, skip);
    if (output.empty()) {
        GTEST_SKIP() << skip;
    }
    // Standard output goes into a FIFO that a reader empties, as a pipe would.
    const fs::path stdoutFifo = dir_ / "stdout.fifo";
    mkfifo(stdoutFifo.c_str(), 0600);
    std::future<std::string> piped = std::async(std::launch::async, [&] { return ReadAll(stdoutFifo); });
    std::vector<std::string> launcher = c.launcher;
    for (std::string& word : launcher) {
        if (word.starts_with("DIR/")) {
            word = (dir_ / word.substr(4)).string();
        }
    }
    if (c.asNormalUser && geteuid() == 0) {
        // nobody must reach the renderer and may write the folder, so that only
        // the file's own mode stands in the way.
        launcher.insert(launcher.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        fs::permissions(dir_, fs::perms::all);
        if (access(VARNIK_RENDER, X_OK) != 0 || RunRenderer({"--version"}, "/dev/null", launcher).status != 0) {
            GTEST_SKIP() << "the user nobody cannot run " << VARNIK_RENDER;
        }
    }
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--output", output});
    const RunResult run = RunRenderer(arguments, stdoutFifo.string(), launcher);
    const std::string out = piped.get();
    fs::remove(stdoutFifo);

    EXPECT_EQ(run.status, c.status) << run.errors;
    if (c.message.empty()) {
        EXPECT_EQ(run.errors, "");
    } else {
        ExpectOneLineHolding(run, c.message);
        EXPECT_EQ(run.errors.find("libpng"), std::string::npos) << run.errors;
    }
    EXPECT_EQ(IsPng(out), c.readStdout) << out.size() << " bytes on standard output";
    c.check(dir_, out);
}

// The reader of the FIFO case, started before the program writes into the FIFO.
std::future<std::string>& FifoReader()
{
    static std::future<std::string> reader;
    return reader;
}

INSTANTIATE_TEST_SUITE_P(Paths, RenderOutput,
    ::testing::ValuesIn(std::vector<OutputCase>{
        {"RegularFile",
            [](const fs::path& dir, std::string&) {
                std::ofstream(dir / "p.png") << "old";
                return (dir / "p.png").string();
            },
            0, "",
            [](const fs::path& dir, const std::string&) {
                EXPECT_TRUE(IsPng(ReadAll(dir / "p.png")));
                EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.png"});
            }},
        {"SymlinkToRegularFile",
            [](const fs::path& dir, std::string&) {
                std::ofstream(dir / "target.png") << "old";
                fs::create_symlink("target.png", dir / "link.png");
                return (dir / "link.png").string();
            },
            0, "",
            [](const fs::path& dir, const std::string&) {
                EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
                EXPECT_TRUE(IsPng(ReadAll(dir / "target.png")));
                EXPECT_EQ(Entries(dir), (std::vector<std::string>{"link.png", "target.png"}));
            }},
        {"DeviceNode",
            [](const fs::path& dir, std::string& skip) {
                if (geteuid() != 0 || mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                    skip = "making a device node needs root";
                    return std::string();
                }
                return (dir / "null").string();
            },
            0, "",
            [](const fs::path& dir, const std::string&) {
                EXPECT_TRUE(fs::is_character_file(dir / "null")) << "the device node was replaced";
            }},
        {"Fifo",
            [](const fs::path& dir, std::string&) {
                mkfifo((dir / "fifo").c_str(), 0600);
                FifoReader() = std::async(std::launch::async, [dir] { return ReadAll(dir / "fifo"); });
                return (dir / "fifo").string();
            },
            0, "",
            [](const fs::path& dir, const std::string&) {
                EXPECT_TRUE(IsPng(FifoReader().get()));
                EXPECT_TRUE(fs::is_fifo(dir / "fifo")) << "the FIFO was replaced";
            }},
        {"DashIntoAPipe", [](const fs::path&, std::string&) { return std::string("-"); }, 0, "",
            [](const fs::path& dir, const std::string&) { EXPECT_EQ(Entries(dir), std::vector<std::string>{}); }, true},
        {"DevStdoutIntoAPipe", [](const fs::path&, std::string&) { return std::string("/dev/stdout"); }, 0, "",
            [](const fs::path&, const std::string&) {}, true},
        {"DevFull", [](const fs::path&, std::string&) { return std::string("/dev/full"); }, 1,
            "cannot write /dev/full: No space left on device",
            [](const fs::path&, const std::string&) { EXPECT_TRUE(fs::is_character_file("/dev/full")); }},
        {"FullFileSystem",
            [](const fs::path& dir, std::string& skip) {
                if (!MountSmallFileSystem(dir / "small", "size=16k")) {
                    skip = "mounting a small file system needs root";
                    return std::string();
                }
                std::ofstream(dir / "small" / "p.png") << "old";
                std::ofstream filler(dir / "small" / "filler");
                const std::string block(4096, 'x');
                while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) { }
                return (dir / "small" / "p.png").string();
            },
            1, "p.png: No space left on device",
            [](const fs::path& dir, const std::string&) {
                EXPECT_EQ(ReadAll(dir / "small" / "p.png"), "old");
                EXPECT_EQ(Entries(dir / "small"), (std::vector<std::string>{"filler", "p.png"}));
            }},
        {"ReadOnlyFolder",
            [](const fs::path& dir, std::string&) {
                const fs::path folder = dir / "small";
                if (MountSmallFileSystem(folder, "size=64k")) {
                    std::ofstream(folder / "p.png") << "old";
                    mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k");
                } else {
                    std::ofstream(folder / "p.png") << "old";
                    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
                }
                return (folder / "p.png").string();
            },
            1, "p.png: ",
            [](const fs::path& dir, const std::string&) {
                EXPECT_EQ(ReadAll(dir / "small" / "p.png"), "old");
                EXPECT_EQ(Entries(dir / "small"), std::vector<std::string>{"p.png"});
                std::error_code readOnlyMount; // a mounted one keeps its mode
                fs::permissions(dir / "small", fs::perms::owner_all, readOnlyMount);
            }},
        {"Folder",
            [](const fs::path& dir, std::string&) {
                fs::create_directory(dir / "sub");
                return (dir / "sub").string();
            },
            1, "sub: Is a directory",
            [](const fs::path& dir, const std::string&) { EXPECT_TRUE(fs::is_directory(dir / "sub")); }},
        {"NameOfTheFileSystemsLimit", // the longest name ext4 and tmpfs allow, replacing a file
            [](const fs::path& dir, std::string&) {
                std::ofstream(dir / (std::string(251, 'p') + ".png")) << "old";
                return (dir / (std::string(251, 'p') + ".png")).string();
            },
            0, "",
            [](const fs::path& dir, const std::string&) {
                EXPECT_TRUE(IsPng(ReadAll(dir / (std::string(251, 'p') + ".png"))));
                EXPECT_EQ(Entries(dir), std::vector<std::string>{std::string(251, 'p') + ".png"});
            }},
        {"NewNameOf250Bytes",
            [](const fs::path& dir, std::string&) { return (dir / (std::string(246, 'n') + ".png")).string(); }, 0, "",
            [](const fs::path& dir, const std::string&) {
                EXPECT_TRUE(IsPng(ReadAll(dir / (std::string(246, 'n') + ".png"))));
                EXPECT_EQ(Entries(dir), std::vector<std::string>{std::string(246, 'n') + ".png"});
            }},
        {"WriteProtectedFile", // as `>` says: the user may not write it
            [](const fs::path& dir, std::string&) {
                std::ofstream(dir / "p.png") << "old";
                fs::permissions(dir / "p.png", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                return (dir / "p.png").string();
            },
            1, "p.png: Permission denied",
            [](const fs::path& dir, const std::string&) {
                EXPECT_EQ(ReadAll(dir / "p.png"), "old");
                EXPECT_EQ(fs::status(dir / "p.png").permissions() & fs::perms::all,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.png"});
            },
            false, {}, {"--size", "64x48"}, true},
        {"OwnerKeptByRoot", // as `>` keeps them: root's new bytes stay the user's file
            [](const fs::path& dir, std::string& skip) {
                std::ofstream(dir / "p.png") << "old";
                if (geteuid() != 0 || chown((dir / "p.png").c_str(), 65534, 65534) != 0) {
                    skip = "giving a file to another user needs root";
                    return std::string();
                }
                fs::permissions(dir / "p.png", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
                return (dir / "p.png").string();
            },
            0, "",
            [](const fs::path& dir, const std::string&) {
                struct stat file { };
                ASSERT_EQ(stat((dir / "p.png").c_str(), &file), 0);
                EXPECT_EQ(file.st_uid, 65534U);
                EXPECT_EQ(file.st_gid, 65534U);
                EXPECT_EQ(file.st_mode & 07777, 0640U);
                EXPECT_TRUE(IsPng(ReadAll(dir / "p.png")));
                EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.png"});
            }},
        {"SymlinkLoop",
            [](const fs::path& dir, std::string&) {
                fs::create_symlink("b.png", dir / "a.png");
                fs::create_symlink("a.png", dir / "b.png");
                return (dir / "a.png").string();
            },
            1, "a.png: Too many levels of symbolic links",
            [](const fs::path& dir, const std::string&) {
                EXPECT_EQ(fs::read_symlink(dir / "a.png"), "b.png");
                EXPECT_EQ(fs::read_symlink(dir / "b.png"), "a.png");
                EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a.png", "b.png"}));
            }},
        {"HardLinkedFile", // refused: replacing would split the names, writing in place could lose the file
            [](const fs::path& dir, std::string&) {
                std::ofstream(dir / "p.png") << "old";
                fs::create_hard_link(dir / "p.png", dir / "other-name.png");
                return (dir / "p.png").string();
            },
            1, "p.png: it has further names (hard links)",
            [](const fs::path& dir, const std::string&) {
                EXPECT_EQ(ReadAll(dir / "p.png"), "old");
                EXPECT_EQ(fs::hard_link_count(dir / "p.png"), 2U);
                EXPECT_EQ(Entries(dir), (std::vector<std::string>{"other-name.png", "p.png"}));
            }},
        {"FileSizeLimit", // ulimit -f: SIGXFSZ would end the program without a word
            [](const fs::path& dir, std::string&) {
                std::ofstream(dir / "p.png") << "old";
                return (dir / "p.png").string();
            },
            1, "p.png: File too large",
            [](const fs::path& dir, const std::string&) {
                EXPECT_EQ(ReadAll(dir / "p.png"), "old");
                EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.png"});
            },
            false, {"prlimit", "--fsize=100"}},
        {"OutOfMemory", // the prime table of 134 MB does not fit in 96 MB of address space
            [](const fs::path& dir, std::string& skip) {
                if (Sanitized()) {
                    skip = "a sanitizer's shadow memory does not fit in a limited address space";
                    return std::string();
                }
                std::ofstream(dir / "p.png") << "old";
                return (dir / "p.png").string();
            },
            1, "varnik-render: out of memory",
            [](const fs::path& dir, const std::string&) {
                EXPECT_EQ(ReadAll(dir / "p.png"), "old");
                EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.png"});
            },
            false, {"prlimit", "--as=100663296"},
            {"--spacing", "1", "--length", "46000", "--size", "100000x100000", "--threads", "1"}},
        {"FileSystemWithoutUnnamedFiles", // a hidden temporary name instead, renamed over the file
            [](const fs::path& dir, std::string& skip) {
                if (Sanitized()) {
                    skip = "a sanitizer's runtime must come first, before a preloaded library";
                    return std::string();
                }
                std::ofstream(dir / (std::string(251, 'p') + ".png")) << "old";
                return (dir / (std::string(251, 'p') + ".png")).string();
            },
            0, "",
            [](const fs::path& dir, const std::string&) {
                EXPECT_TRUE(IsPng(ReadAll(dir / (std::string(251, 'p') + ".png"))));
                EXPECT_EQ(Entries(dir), std::vector<std::string>{std::string(251, 'p') + ".png"});
            },
            false, {"env", "LD_PRELOAD=" VARNIK_NO_TMPFILE}},
        {"DevStdoutAppendedTo", // `--output /dev/stdout >> f` appends, as `--output - >> f` does
            [](const fs::path& dir, std::string&) {
                std::ofstream(dir / "f") << "old";
                return std::string("/dev/stdout");
            },
            0, "",
            [](const fs::path& dir, const std::string&) {
                const std::string bytes = ReadAll(dir / "f");
                EXPECT_EQ(bytes.substr(0, 3), "old");
                EXPECT_TRUE(IsPng(bytes.substr(3)));
            },
            false, {"sh", "-c", "exec \"$@\" >> \"$0\"", "DIR/f"}},
    }),
    [](const auto& info) { return info.param.name; });

// Whether process pid has a file open in dir: the picture being written, named
// or not (an O_TMPFILE file shows as "dir/#12345 (deleted)").
bool WritesInto(pid_t pid, const fs::path& dir)
{
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(fd.path(), error);
        if (!error && target.parent_path() == dir) {
            return true;
        }
    }
    return false;
}

// A signal while a large picture is being written, whether the program can
// clean up (Ctrl+C, SIGTERM, SIGQUIT, SIGUSR1) or not (SIGKILL): neither the
// file nor a temporary one is left, and an existing file is as it was. Where
// the file system has no unnamed files, the hidden temporary name is removed
// (SIGKILL leaves that one: nothing can remove it).
TEST(RenderInterrupted, LeavesNothingBehind)
{
    const fs::path dir = fs::temp_directory_path() / ("varnik-interrupt-test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Run {
        int signal;
        bool unnamedFiles;
    };
    std::vector<Run> runs;
    for (const int signal : {SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGKILL}) {
        runs.push_back({signal, true});
        if (signal != SIGKILL && !Sanitized()) {
            runs.push_back({signal, false});
        }
    }
    for (const auto [signal, unnamedFiles] : runs) {
        std::ofstream(dir / "poster.png") << "old";
        const pid_t pid = fork();
        if (pid == 0) {
            QuietWithoutCore();
            if (!unnamedFiles) {
                setenv("LD_PRELOAD", VARNIK_NO_TMPFILE, 1);
            }
            const std::string output = (dir / "poster.png").string();
            execl(VARNIK_RENDER, VARNIK_RENDER, "--archimedean", "--size", "30000x30000", "--spacing", "2", "--length",
                "15000", "--threads", "1", "--output", output.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Once the program has a file open in the folder, the picture is being written.
        bool writing = false;
        for (int i = 0; i < 600 && !(writing = WritesInto(pid, dir)); ++i) {
            usleep(10'000);
        }
        EXPECT_TRUE(writing) << "the program opened no file in " << dir;
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string run = "signal " + std::to_string(signal) + (unnamedFiles ? "" : ", no unnamed files");
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status << ", " << run;
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"poster.png"}) << run;
        EXPECT_EQ(ReadAll(dir / "poster.png"), "old") << run;
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace varnik
