// A scratch folder for tests of soundtrack archives, and the archives they make there: RAR 4
// and RAR 5 written from the formats, zip with Python's zipfile and 7z with 7-Zip, from
// members given as names and bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/System.h"
#include "support/Files.h"
#include "support/Rar5Writer.h"
#include "support/RarWriter.h"
#include "support/ScratchFolder.h"
#include "support/SpcFiles.h"

namespace pelmora::testing_support {

using Members = std::vector<std::pair<std::string, std::string>>;

// A song whose bytes say which it is, by its title and its tagged length.
inline std::string SongBytes(const std::string& title, const std::string& seconds = "30") {
    return SpcFileBuilder().Title(title).TextLength(seconds, "0").Bytes();
}

class ArchiveFixture : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(folder / "runtime");
        std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // A zip by Python's zipfile: deflated unless `method` names another of its constants.
    // zipfile writes a name that code page 437 holds in it, and any other in UTF-8 with the
    // UTF-8 flag, as 7-Zip and Windows do.
    std::string Zip(const Members& members, const std::string& name = "set.zip",
                    const std::string& method = "ZIP_DEFLATED") {
        std::string script =
            "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', zipfile." + method +
            ") as z:\n";
        for (std::size_t at = 0; at < members.size(); ++at) {
            Spit(folder / ("member." + std::to_string(at)), members[at].second);
            Spit(folder / ("name." + std::to_string(at)), members[at].first);
            script += "    z.writestr(open('name." + std::to_string(at) +
                      "', encoding='utf-8', newline='').read(), open('member." +
                      std::to_string(at) + "', 'rb').read())\n";
        }
        Spit(folder / "zip.py", script);
        Run("cd '" + folder.string() + "' && python3 zip.py '" + Path(name) + "'");
        return Path(name);
    }

    // A 7z by 7-Zip from the members laid out as files, in one solid block unless told.
    std::string SevenZip(const Members& members, const std::string& options = "-ms=on",
                         const std::string& name = "set.7z") {
        const std::filesystem::path source = folder / ("src-" + name);
        std::string names;
        for (const auto& [member, data] : members) {
            std::filesystem::create_directories((source / member).parent_path());
            Spit(source / member, data);
            names += " '" + member + "'";
        }
        Run("cd '" + source.string() + "' && 7zz a -bd -bso0 " + options + " '" + Path(name) + "'" +
            names);
        return Path(name);
    }

    std::string Rar(const RarWriter& rar, const std::string& name = "set.rsn") {
        Spit(folder / name, rar.Bytes());
        return Path(name);
    }

    std::string Rar5(const Rar5Writer& rar, const std::string& name = "set5.rar") {
        Spit(folder / name, rar.Bytes());
        return Path(name);
    }

    static void Run(const std::string& command) {
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The real system, with the runtime folder in the scratch folder.
    SystemView System() const {
        SystemView system = RealSystem();
        const std::string runtime = (folder / "runtime").string();
        system.environment = [runtime](const std::string& name) -> std::optional<std::string> {
            return name == "XDG_RUNTIME_DIR" ? std::optional(runtime) : std::nullopt;
        };
        return system;
    }

    ScratchFolder scratch{"pelmora-archive"};
    const std::filesystem::path folder = scratch.Path();
};

}  // namespace pelmora::testing_support
