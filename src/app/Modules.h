#pragma once
// The modules of the program, installed in one ordered list once the shell's services are in
// place. Each module attaches its commands, provides its services and registers its test
// commands in its own install function (docs/ARCHITECTURE-NOTES.md).

namespace bramblet {

struct AppContext;

void installModules(AppContext& ctx);

} // namespace bramblet
