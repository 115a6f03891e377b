// The check module: the services the rest of the core calls.
#pragma once

#include <string>

// CHEC: the CHECK command module.
void check_input();
// The most recent message stored by the check module at its current level;
// false when none is stored.
bool check_stored_message(std::string& line);
