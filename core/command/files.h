// File creation, opening and listing.
#pragma once

// Path-prefix kinds.
inline constexpr int kPrefixInput = 1;
inline constexpr int kPrefixOutput = 2;
inline constexpr int kPrefixRead = 3;
inline constexpr int kPrefixSave = 4;
inline constexpr int kPrefixHelp = 5;

// Lists the text file named in the file-name buffer on the output channel,
// with the prefix of `prefix_kind` put before the name (0: no prefix).
void file_show_text(int prefix_kind);
