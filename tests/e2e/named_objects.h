// The objects (mutexes, events, ...) that programs of this session made under a plain name, as
// the system lists them: how a test learns a name that a launcher uses without working it out.
#pragma once
#include <string>
#include <vector>

namespace e2e {

// The names in the session's folder of named objects, in the system's order.
std::vector<std::string> SessionObjectNames();

}  // namespace e2e
