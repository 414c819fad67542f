// "My New Clips", where the file-manager command files what it imports: found, or made again
// under "The Category tree" with its fixed id and name when the user removed it, and made to
// stand in the tree the user sees.
#pragma once

// Whether My New Clips exists (found or made now). No when "The Category tree" is missing.
bool EnsureMyNewClips();
