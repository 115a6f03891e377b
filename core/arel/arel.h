// Area elements: the services the rest of the core calls.
#pragma once

// AREL: the area-element command module.
void arel_input();
