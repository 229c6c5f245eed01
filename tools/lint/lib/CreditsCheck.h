// Every pack ships its credits and the licence texts they name: the credits file must be there
// and say something, and each licenses/<name> it names must be a file of the pack's licenses/
// folder, and each file there must be named (a text nobody points at credits nothing).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/lint/lib/Fault.h"

namespace eng::lint {

// The names of the licence texts a text points at as "licenses/<name>", in order of first
// mention, each once. A name is letters, digits and "._+-", without a full stop that ends a
// sentence; "common-licenses/GPL-2" (a Debian path) and "licenses/" alone are no mention.
std::vector<std::string> namedLicences(std::string_view text);

// The faults of the pack's credits (`creditsFile`, relative to packDir) and its licenses/.
std::vector<Fault> checkCredits(const std::string& packDir, const std::string& creditsFile);

}  // namespace eng::lint
