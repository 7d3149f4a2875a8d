// The objects (mutexes, events, ...) that programs of this session made under a plain name, as
// the system lists them: how a test learns a name that a launcher uses without working it out.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// An entry of the session's folder of named objects: its name and its kind as the system
// names kinds ("Mutant" for a mutex, "Event", ...).
struct NamedObject {
    std::string name;
    std::string type;
};
// The entries of that folder, in the system's order.
std::vector<NamedObject> SessionObjects();
std::vector<std::string> SessionObjectNames();

// How many handles to the object that handle leads to are open, in every process: one more
// than before once another program has opened it. 0 when the system does not say.
ULONG OpenHandleCount(HANDLE handle);

}  // namespace e2e
