// A system of the test's own: an environment, a set of executable files and symbolic links,
// with PATH at /a:/b unless a test sets it. As stat does, the executable test follows links.
#pragma once

#include <map>
#include <set>
#include <string>

#include "core/System.h"

namespace pelmora::testing_fakes {

struct FakeSystem {
    std::map<std::string, std::string> environment{{"PATH", "/a:/b"}};
    std::set<std::string> executables;
    std::map<std::string, std::string> links;

    SystemView View() const {
        const auto readLink = [this](const std::string& path) -> std::optional<std::string> {
            const auto found = links.find(path);
            return found != links.end() ? std::optional(found->second) : std::nullopt;
        };
        return {[this](const std::string& name) -> std::optional<std::string> {
                    const auto found = environment.find(name);
                    return found != environment.end() ? std::optional(found->second) : std::nullopt;
                },
                [this, readLink](const std::string& path) {
                    const std::optional<std::string> real =
                        FollowLinks(path, {nullptr, nullptr, readLink, nullptr});
                    return real && executables.count(*real) > 0;
                },
                readLink, nullptr};
    }
};

}  // namespace pelmora::testing_fakes
