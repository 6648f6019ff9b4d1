// The terminal Pelmora runs in: the order of discovery, each terminal's form, the real
// terminal behind a chain of links, the user's own choice, the check before a start, the
// message for a terminal that fails, and the holding script run for real by /bin/sh.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Terminal.h"
#include "fakes/FakeProgramStarter.h"
#include "fakes/FakeSystem.h"

namespace pelmora {
namespace {

using testing_fakes::FakeProgramStarter;
using testing_fakes::FakeSystem;
using testing_fakes::FakeTerminalLauncher;
using Arguments = std::vector<std::string>;

// The terminal chosen, leaving aside what the user is told about the choice.
std::optional<Terminal> Found(const FakeSystem& system) {
    // Drops FindTerminal's unusableChoice message, which only the tests of the user's variable and
    // of the starter check.
    return FindTerminal(system.View()).terminal;
}

// The console command most tests reuse. Its title is what the known terminals' expected leads
// quote.
const LaunchCommand kPelmora{"/opt/pelmora", {"-g", "2", "/songs/x.spc"}, "Pelmora - x.spc"};

// What InTerminal puts after the terminal's own options: sh, its script, then the program.
Arguments ShellTail(const LaunchCommand& console) {
    // A terminal with an empty third field and no arguments of its own adds nothing before the
    // shell. What comes back is therefore exactly the tail that every form appends.
    const LaunchCommand wrapped = InTerminal(Terminal{"/t", "t", "", {}}, console);
    return wrapped.arguments;
}

struct KnownTerminalCase {
    const char* name;
    Arguments lead;  // the arguments before "/bin/sh", for kPelmora's title
};

// Listed in the order FindTerminal tries them, since FollowsTheOrderOfDiscovery expects exactly
// this sequence. Adding or moving an entry must match that order. Leads differ in the title
// option, whether the title is joined with '=', and which flag ends the terminal's own options.
const KnownTerminalCase kKnownTerminals[] = {
    {"xdg-terminal-exec", {}},
    {"x-terminal-emulator", {"-T", "Pelmora - x.spc", "-e"}},
    {"gnome-terminal", {"--title=Pelmora - x.spc", "--"}},
    {"konsole", {"-e"}},
    {"xfce4-terminal", {"--title=Pelmora - x.spc", "-x"}},
    {"mate-terminal", {"--title=Pelmora - x.spc", "-x"}},
    {"kitty", {"--title=Pelmora - x.spc"}},
    {"alacritty", {"--title=Pelmora - x.spc", "-e"}},
    {"foot", {"--title=Pelmora - x.spc"}},
    {"xterm", {"-T", "Pelmora - x.spc", "-e"}},
    {"qterminal", {"-e"}},
    {"zutty", {"-title", "Pelmora - x.spc", "-e"}},
};

class KnownTerminalTest : public testing::TestWithParam<KnownTerminalCase> {};

TEST_P(KnownTerminalTest, TakesTitleAndCommandAsSeparateArguments) {
    FakeSystem system;
    // Only this one terminal exists, under /b, so the test shows both that its name is found and
    // which form that name gets.
    const std::string program = std::string("/b/") + GetParam().name;
    system.executables = {program};
    const std::optional<Terminal> terminal = Found(system);
    ASSERT_TRUE(terminal);

    EXPECT_EQ(terminal->name, GetParam().name);
    const LaunchCommand wrapped = InTerminal(*terminal, kPelmora);
    EXPECT_EQ(wrapped.program, program);
    Arguments expected = GetParam().lead;
    const Arguments tail = ShellTail(kPelmora);
    // The expected arguments are the lead followed by the shell tail. For xterm that is -T, the
    // title, -e, then /bin/sh and the rest.
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(wrapped.arguments, expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, KnownTerminalTest, testing::ValuesIn(kKnownTerminals),
                         [](const auto& info) {
                             // gtest test names allow no hyphen, so xdg-terminal-exec becomes
                             // xdg_terminal_exec.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

TEST(FindTerminalTest, FollowsTheOrderOfDiscovery) {
    // Each step removes the terminal found before, which must give way to the next one.
    FakeSystem system;
    // The variable's first word names a program found on the search path. Its extra argument does
    // not change which program is found.
    system.environment["PELMORA_LOADER_TERMINAL"] = "myterm --hold";
    system.executables = {"/a/myterm"};
    for (const KnownTerminalCase& known : kKnownTerminals) {
        system.executables.insert(std::string("/b/") + known.name);
    }
    std::vector<std::string> found;
    // Each terminal found is erased from the executables, so the next call must return the next
    // one in order. The loop ends when Found gives nothing.
    while (const std::optional<Terminal> terminal = Found(system)) {
        found.push_back(terminal->program);
        system.executables.erase(terminal->program);
    }
    std::vector<std::string> expected{"/a/myterm"};
    for (const KnownTerminalCase& known : kKnownTerminals) {
        expected.push_back(std::string("/b/") + known.name);
    }
    EXPECT_EQ(found, expected);
}

TEST(FindTerminalTest, LooksOnPathAloneAndInItsOrder) {
    FakeSystem system;
    // Empty entries at the start, middle and end are not read as the current folder: "xterm" and
    // "./xterm" exist yet are never chosen. /usr/bin/xterm is off the path entirely.
    system.environment["PATH"] = ":/a::/b:";
    system.executables = {"xterm", "./xterm", "/usr/bin/xterm", "/b/xterm", "/a/foot"};
    const std::optional<Terminal> terminal = Found(system);
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->program, "/a/foot");  // foot comes before xterm in the list
    system.executables.erase("/a/foot");
    // With foot gone, xterm is found only in /b, the one path folder that holds it.
    EXPECT_EQ(Found(system)->program, "/b/xterm");
    system.environment.erase("PATH");
    // Without PATH nothing is looked up, even though the executables are still there.
    EXPECT_FALSE(Found(system));
}

TEST(FindTerminalTest, UsersVariableWithArgumentsNoneMissingAndBlank) {
    FakeSystem system;
    system.executables = {"/a/kitty", "/b/xterm", "/opt/term/myterm"};
    // Both helpers overwrite the variable on each call, so every check below stands alone against
    // the same three executables.
    const auto chosen = [&system](const char* value) {
        system.environment["PELMORA_LOADER_TERMINAL"] = value;
        return Found(system);
    };
    const auto told = [&system](const char* value) {
        system.environment["PELMORA_LOADER_TERMINAL"] = value;
        return FindTerminal(system.View()).unusableChoice;
    };
    // Runs of blanks, and tabs or newlines around the value, only separate words. The first word
    // is the program, looked up on the path when it has no slash, and the rest become its
    // arguments.
    EXPECT_EQ(chosen("xterm  -e"), (Terminal{"/b/xterm", "xterm", "", {"-e"}}));
    EXPECT_EQ(chosen("kitty"), (Terminal{"/a/kitty", "kitty", "", {}}));
    EXPECT_EQ(chosen("/opt/term/myterm --exec"),
              (Terminal{"/opt/term/myterm", "myterm", "", {"--exec"}}));
    EXPECT_EQ(chosen(" \txterm -e \n"), (Terminal{"/b/xterm", "xterm", "", {"-e"}}));
    // "none", with any surrounding blanks, means no terminal at all. There is no fallback to the
    // list either, although kitty and xterm exist.
    EXPECT_FALSE(chosen("none"));
    EXPECT_FALSE(chosen("none "));
    EXPECT_FALSE(chosen("\t none\n"));
    // A terminal that is not there, or a blank value, leaves the choice to the list; the
    // first is told, naming the variable and its value.
    EXPECT_EQ(chosen("absent-term -e")->program, "/a/kitty");
    EXPECT_EQ(told("absent-term -e"),
              "PELMORA_LOADER_TERMINAL is \"absent-term -e\", which names no program that can be "
              "run. Pelmora plays in kitty instead.");
    // The value is split at its blank, so only /opt/my is sought. The message still quotes the
    // whole value as given.
    EXPECT_EQ(told("/opt/my term/kitty"),
              "PELMORA_LOADER_TERMINAL is \"/opt/my term/kitty\", which names no program that "
              "can be run. Pelmora plays in kitty instead.");
    EXPECT_EQ(chosen("   ")->program, "/a/kitty");
    EXPECT_EQ(chosen("")->program, "/a/kitty");
    // Neither a blank value nor "none" produces a message.
    EXPECT_EQ(told(""), "");
    EXPECT_EQ(told("none"), "");
    system.executables.clear();
    // With no terminal left, the message says the program starts without one instead of naming a
    // fallback.
    EXPECT_EQ(told("kity"),
              "PELMORA_LOADER_TERMINAL is \"kity\", which names no program that can be run. "
              "Pelmora is started without a terminal.");
}

struct LinkChainCase {
    const char* name;
    std::string realProgram;  // what /usr/bin/x-terminal-emulator's chain ends at
    Arguments lead;           // the terminal's arguments before "/bin/sh" or the script
    // Set when the terminal is given one script path to run, instead of /bin/sh with separate
    // arguments.
    bool needsScriptFile;
};

// Debian's chain: /b/x-terminal-emulator -> /etc/alternatives/x-terminal-emulator -> the
// real program, the second link relative as update-alternatives may write it.
const LinkChainCase kLinkChains[] = {
    {"QTerminal", "/usr/bin/qterminal", {"-e"}, false},
    {"Zutty", "/usr/bin/zutty", {"-title", "Pelmora - x.spc", "-e"}, false},
    {"Xterm", "/usr/bin/xterm", {"-T", "Pelmora - x.spc", "-e"}, false},
    {"UnknownKeepsPolicyForm", "/usr/bin/lxterminal", {"-T", "Pelmora - x.spc", "-e"}, false},
    {"TerminologyGetsOneWord", "/usr/bin/terminology", {"-T", "Pelmora - x.spc", "-e"}, true},
    {"SakuraGetsOneWord", "/usr/bin/sakura", {"-t", "Pelmora - x.spc", "-e"}, true},
};

class LinkChainTest : public testing::TestWithParam<LinkChainCase> {};

TEST_P(LinkChainTest, TakesTheFormOfTheRealTerminal) {
    FakeSystem system;
    const std::string& real = GetParam().realProgram;
    // The second link is relative to /etc/alternatives. For qterminal it ends at
    // /etc/alternatives/../../usr/bin/qterminal, the exact spelling the fake marks executable, so
    // the chain must be followed without resolving the dots.
    system.links = {{"/b/x-terminal-emulator", "/etc/alternatives/x-terminal-emulator"},
                    {"/etc/alternatives/x-terminal-emulator", "../.." + real}};
    system.executables = {"/etc/alternatives/../.." + real, "/b/xterm"};
    const std::optional<Terminal> terminal = Found(system);
    ASSERT_TRUE(terminal);
    // The program run is still the first link, but its name and form come from the chain's end.
    // /b/xterm exists to show that the link wins over it.
    EXPECT_EQ(terminal->program, "/b/x-terminal-emulator");
    EXPECT_EQ(terminal->name, real.substr(real.rfind('/') + 1));
    EXPECT_EQ(terminal->needsScriptFile, GetParam().needsScriptFile);
    Arguments expected = GetParam().lead;
    // Script-file terminals take the lead and then the single script path, with no shell before
    // it.
    if (GetParam().needsScriptFile) {
        expected.push_back("/run/user/1/p/play");
        EXPECT_EQ(InTerminalByScript(*terminal, kPelmora, "/run/user/1/p/play").arguments,
                  expected);
        return;
    }
    const Arguments arguments = InTerminal(*terminal, kPelmora).arguments;
    // Only the lead and the /bin/sh right after it are checked here; the rest is the tail tested
    // elsewhere.
    EXPECT_EQ(Arguments(arguments.begin(), arguments.begin() + GetParam().lead.size()),
              GetParam().lead);
    EXPECT_EQ(arguments[GetParam().lead.size()], "/bin/sh");
}

INSTANTIATE_TEST_SUITE_P(Chains, LinkChainTest, testing::ValuesIn(kLinkChains),
                         [](const auto& info) { return info.param.name; });

TEST(FindTerminalTest, LoopsAndDanglingLinksArePassedOver) {
    FakeSystem system;
    system.executables = {"/b/xterm"};
    system.links = {{"/a/x-terminal-emulator", "/etc/alternatives/x-terminal-emulator"},
                    {"/etc/alternatives/x-terminal-emulator", "/a/x-terminal-emulator"}};
    // The two links point at each other, so following them gives nothing and the list moves on to
    // xterm.
    EXPECT_FALSE(FollowLinks("/a/x-terminal-emulator", system.View()));
    EXPECT_EQ(Found(system)->program, "/b/xterm");

    // Now the chain ends at a path that is not executable. FollowLinks still reports that path,
    // but Found passes over it.
    system.links["/etc/alternatives/x-terminal-emulator"] = "/usr/bin/removed-terminal";
    EXPECT_EQ(FollowLinks("/a/x-terminal-emulator", system.View()), "/usr/bin/removed-terminal");
    EXPECT_EQ(Found(system)->program, "/b/xterm");
}

// The user's words come before the one word; alone, the terminal's usual lead does.
TEST(FindTerminalTest, UsersVariableNamingAShellRereaderGetsAScriptFile) {
    FakeSystem system;
    system.executables = {"/a/terminology", "/usr/bin/sakura", "/b/xterm"};
    system.links = {{"/a/myterm", "/usr/bin/sakura"}};
    system.environment["PELMORA_LOADER_TERMINAL"] = "terminology --hold -e";
    // The user's own words replace terminology's usual lead, and the fifth field marks that a
    // script file is needed.
    EXPECT_EQ(Found(system),
              (Terminal{"/a/terminology", "terminology", "", {"--hold", "-e"}, true}));
    system.environment["PELMORA_LOADER_TERMINAL"] = "myterm";
    // "myterm" alone, linked to sakura, takes sakura's name, the lead -e and the script file. The
    // program stays the link.
    EXPECT_EQ(Found(system), (Terminal{"/a/myterm", "sakura", "", {"-e"}, true}));
}

TEST(TerminalFailedMessageTest, NamesTheTerminalHowItEndedAndTheWayOut) {
    const Terminal direct{"/usr/bin/qterminal", "qterminal", "", {"-e"}};
    const Terminal behindLinks{"/usr/bin/x-terminal-emulator", "qterminal", "", {"-e"}};
    const std::string wayOut =
        ", so Pelmora could not be shown.\n\nChoose another terminal with the "
        "PELMORA_LOADER_TERMINAL variable, or for the whole desktop with:\n"
        "update-alternatives --config x-terminal-emulator";
    // In the encoding waitpid reports, 1 << 8 is a normal exit with status 1, and 9 is a process
    // stopped by signal 9.
    EXPECT_EQ(TerminalFailedMessage(direct, 1 << 8),
              "The terminal qterminal ended at once with status 1" + wayOut);
    // When the name differs from the program, the message adds how the terminal was started.
    EXPECT_EQ(TerminalFailedMessage(behindLinks, 9),
              "The terminal qterminal (started as /usr/bin/x-terminal-emulator) was stopped "
              "by signal 9" +
                  wayOut);
}

TEST(FindTerminalTest, NoTerminalAtAll) {
    FakeSystem system;
    // An executable that is no known terminal is never taken as one.
    system.executables = {"/a/pelmora"};
    EXPECT_FALSE(Found(system));
}

TEST(InTerminalTest, HostilePathsComeOutAsTheExactArgv) {
    const LaunchCommand hostile{"/opt/My Player/pel'mora $(x)",
                                {"-t", "1:00", "/tmp/a b; $(rm -rf ~) 'q' \"r\" `s` \\.spc"},
                                "Pelmora - a b; $(rm -rf ~) 'q' \"r\" `s` \\.spc"};
    const LaunchCommand wrapped = InTerminal(Terminal{"/b/xterm", "xterm", "-T", {"-e"}}, hostile);
    // Eleven arguments: -T and the title, -e, /bin/sh, -c, the script, sh, then the program and
    // its three arguments.
    ASSERT_EQ(wrapped.arguments.size(), 11u);
    EXPECT_EQ(wrapped.arguments[1], hostile.windowTitle);
    const Arguments shell(wrapped.arguments.begin() + 3, wrapped.arguments.begin() + 7);
    EXPECT_EQ(shell[0], "/bin/sh");
    EXPECT_EQ(shell[1], "-c");
    // "sh" becomes the script's $0. The player and its arguments are then the script's positional
    // parameters rather than text inside it.
    EXPECT_EQ(shell[3], "sh");
    // The script is the same text whatever the paths: they never become part of it.
    EXPECT_EQ(shell[2], ShellTail(kPelmora)[2]);
    const Arguments player(wrapped.arguments.begin() + 7, wrapped.arguments.end());
    Arguments expected{hostile.program};
    expected.insert(expected.end(), hostile.arguments.begin(), hostile.arguments.end());
    EXPECT_EQ(player, expected);
}

TEST(InTerminalTest, NoTitleOptionWithoutATitle) {
    LaunchCommand untitled = kPelmora;
    untitled.windowTitle.clear();
    // With an empty title, both the title option and the title are left out, so the terminal's own
    // arguments come first.
    const LaunchCommand wrapped = InTerminal(Terminal{"/b/xterm", "xterm", "-T", {"-e"}}, untitled);
    EXPECT_EQ(wrapped.arguments.front(), "-e");
}

// Collects what a starter tells the user.
struct Told {
    std::vector<std::string> lines;
    std::function<void(const std::string&)> Sink() {
        // The sink captures this, so a Told must outlive any starter given its sink.
        return [this](const std::string& text) { lines.push_back(text); };
    }
};

TEST(TerminalStarterTest, StartsTheProgramInTheTerminalAndTellsAnUnusableChoice) {
    FakeSystem system;
    system.executables = {"/a/xterm"};
    // A misspelt choice makes the starter fall back to the list and tell the user once.
    system.environment["PELMORA_LOADER_TERMINAL"] = "kity";
    FakeProgramStarter direct;
    FakeTerminalLauncher terminals;
    // The fake launcher reports failure, and Start must pass that result on instead of trying a
    // direct start.
    terminals.result = StartResult::Failed;
    Told told;
    TerminalStarter starter(direct, terminals, system.View(), told.Sink());

    EXPECT_EQ(starter.Start(kPelmora), StartResult::Failed);  // the terminal's own result
    EXPECT_TRUE(direct.started.empty());
    ASSERT_EQ(terminals.started.size(), 1u);
    const Terminal xterm{"/a/xterm", "xterm", "-T", {"-e"}};
    EXPECT_EQ(terminals.terminals[0], xterm);
    EXPECT_EQ(terminals.started[0], InTerminal(xterm, kPelmora));
    // xterm needs no script file, so no script folder is made and the fake records an empty one.
    EXPECT_EQ(terminals.scriptFolders[0], "");
    ASSERT_EQ(told.lines.size(), 1u);
    EXPECT_EQ(told.lines[0], FindTerminal(system.View()).unusableChoice);
}

TEST(TerminalStarterTest, WithoutATerminalOrWithNoneStartsDirectlyAsGiven) {
    FakeSystem system;
    FakeProgramStarter direct;
    FakeTerminalLauncher terminals;
    Told told;
    TerminalStarter starter(direct, terminals, system.View(), told.Sink());
    // With no executables there is no terminal. The command goes to the direct starter, and its
    // default result comes back.
    EXPECT_EQ(starter.Start(kPelmora), StartResult::Started);

    system.executables.insert("/b/xterm");
    system.environment["PELMORA_LOADER_TERMINAL"] = "none";
    // "none" skips the xterm now present, and the direct starter's NotFound is returned as it is.
    direct.result = StartResult::NotFound;
    EXPECT_EQ(starter.Start(kPelmora), StartResult::NotFound);  // the direct start's own result
    EXPECT_EQ(direct.started, (std::vector<LaunchCommand>{kPelmora, kPelmora}));
    EXPECT_TRUE(terminals.started.empty());
    // Neither case is an unusable choice, so nothing is told.
    EXPECT_TRUE(told.lines.empty());
}

TEST(IsOneShellWordTest, OnlyTextThatAShellReadsAsItself) {
    for (const char* word :
         {"/run/user/1000/pelmora-loader-terminal.aB3x9Z/play", "/tmp/a_b-c.d"}) {
        EXPECT_TRUE(IsOneShellWord(word)) << word;
    }
    for (const char* notOne :
         {"", "/a b", "/a;b", "/a$b", "/a'b", "/a\nb", "/a*", "~/a", "/a`b`"}) {
        EXPECT_FALSE(IsOneShellWord(notOne)) << notOne;
    }
}

// Runs argv with the given standard input; gives the exit status and what it printed.
std::pair<int, std::string> RunWithInput(const Arguments& argv, const std::string& input) {
    // in carries the child's standard input and out its standard output. Standard error stays the
    // test's own.
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        return {-1, ""};
    }
    const pid_t child = fork();
    if (child == 0) {
        // The child reads from in and writes to out. Closing the other ends keeps the child from
        // holding its own pipe open.
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        std::vector<char*> raw;
        for (const std::string& argument : argv) {
            raw.push_back(const_cast<char*>(argument.c_str()));
        }
        raw.push_back(nullptr);
        // execv searches no path, so argv[0] must be a full path. Exit status 99 marks a failed
        // exec.
        execv(raw[0], raw.data());
        _exit(99);
    }
    // The parent must close the child's ends, or the read below would never see end of file after
    // the child exits.
    close(in[0]);
    close(out[1]);
    // Input is written in one go before any reading. Closing in afterwards gives the child end of
    // file if it reads further.
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
        return {-1, ""};
    }
    close(in[1]);
    std::string printed;
    char buffer[256];
    // Reads until end of file, which comes once the child and anything it started have closed the
    // output.
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, so the hold cases rely on the holding shell itself
    // exiting normally.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, printed};
}

struct HoldCase {
    const char* name;
    Arguments player;  // the console command the script runs
    // Exactly what the script prints to standard output, the player's own output included.
    std::string printed;
};

const std::string kEnter = "Press Enter to close this window.\n";
// The first case prints its arguments separated by |, showing that blanks, $(x) and quotes reach
// the player unchanged. The others show the message for a non-zero status, 127 reported as an
// ordinary status, and a signal named by its number.
const HoldCase kHoldCases[] = {
    {"SuccessClosesAtOnce",
     {"/bin/sh", "-c", "printf '%s|' \"$@\"", "s", "a b", "$(x); 'q'"},
     "a b|$(x); 'q'|"},
    {"FailureSaysTheStatus",
     {"/bin/sh", "-c", "exit 3"},
     "\nPelmora ended with status 3. " + kEnter},
    {"PelmorasOwn127IsItsStatus",
     {"/bin/sh", "-c", "exit 127"},
     "\nPelmora ended with status 127. " + kEnter},
    {"SignalIsNamed",
     {"/bin/sh", "-c", "kill -TERM $$"},
     "\nPelmora was stopped by signal 15. " + kEnter},
};

class HoldScriptTest : public testing::TestWithParam<HoldCase> {};

TEST_P(HoldScriptTest, ClosesOnSuccessOtherwiseWaitsForEnter) {
    const LaunchCommand console{GetParam().player.front(),
                                Arguments(GetParam().player.begin() + 1, GetParam().player.end()),
                                ""};
    const Arguments shell = ShellTail(console);
    // A single Enter is supplied to answer the prompt in the failing cases. The successful case
    // closes without a prompt.
    const auto [status, printed] = RunWithInput(shell, "\n");
    // The holding shell itself exits with 0 in every case.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Endings, HoldScriptTest, testing::ValuesIn(kHoldCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelmora

namespace pelmora {
namespace {

// terminology runs its command's words as shell text: the one word it is given is a private
// script that runs the exact argument list, holds the window as the fixed script does, and
// takes itself and its folder away as it starts.
TEST(TerminalStarterTest, AShellRereaderRunsAPrivateScriptOfTheExactArguments) {
    char base[] = "/tmp/pelmora-runtime.XXXXXX";
    // This fresh folder becomes XDG_RUNTIME_DIR, where the starter must make its script folder.
    // The final rmdir needs it empty.
    ASSERT_NE(mkdtemp(base), nullptr);
    FakeSystem system;
    system.executables = {"/a/terminology"};
    system.environment["XDG_RUNTIME_DIR"] = base;
    FakeProgramStarter direct;
    FakeTerminalLauncher terminals;
    Told told;
    TerminalStarter starter(direct, terminals, system.View(), told.Sink());
    // The arguments hold blanks, a command substitution, quotes, a newline, backquotes and a
    // backslash. The player prints each one followed by a bar and exits with 4.
    const LaunchCommand hostile{
        "/bin/sh",
        {"-c", "printf '%s|' \"$@\"; exit 4", "s", "a b; $(touch x) 'q'", "\"d\"\n`e` \\"},
        "Pelmora - a b; $(touch x)"};
    ASSERT_EQ(starter.Start(hostile), StartResult::Started);
    ASSERT_EQ(terminals.scriptFolders.size(), 1u);
    const std::string folder = terminals.scriptFolders[0];
    // The script folder is made under the runtime folder with this prefix, and its mode must be
    // exactly 0700, so only its owner can use it.
    EXPECT_TRUE(folder.starts_with(std::string(base) + "/pelmora-loader-terminal."));
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    const std::string script = folder + "/play";
    // terminology gets -T, the title and -e, then the script path as its one word. None of the
    // player's arguments appear here.
    EXPECT_EQ(terminals.started[0].arguments,
              (Arguments{"-T", "Pelmora - a b; $(touch x)", "-e", script}));

    // As terminology runs it: its words joined, read by a shell.
    const auto [status2, printed] = RunWithInput({"/bin/sh", "-c", script}, "\n");
    // Each argument comes back exactly as given, and status 4 produces the holding message before
    // Enter.
    EXPECT_EQ(printed,
              "a b; $(touch x) 'q'|\"d\"\n`e` \\|\nPelmora ended with status 4. " + kEnter);
    // The script removed its own folder, and no file x appeared, so $(touch x) never ran.
    EXPECT_NE(access(folder.c_str(), F_OK), 0);
    EXPECT_NE(access("x", F_OK), 0);
    // rmdir succeeds only on an empty folder, which shows the script left nothing behind in the
    // runtime folder.
    EXPECT_EQ(rmdir(base), 0);
}

}  // namespace
}  // namespace pelmora
