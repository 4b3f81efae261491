#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One call the plug-in made to the host: the operation's name and its arguments, pointers and
// texts as their address.
struct HostCall {
    std::string name;
    std::vector<intptr_t> args;
};

}  // namespace host
