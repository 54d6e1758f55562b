#pragma once
// Opening a scene file of any format the program reads, as the scene on show:
// ".4d" text through the scene loader, the OFF and SKEL families through
// their importers (the table of readers), told apart by name and first keyword.

#include "core/Frontend.h"
#include "core/GlobalVariables.h"

#include <string>
#include <vector>

namespace quadralis {

// Opens `path` as the scene on show. A name ending in ".4d" is loaded by
// LoadSceneFile exactly (its messages, its states after a failure). Any other
// file is read within the same bounds and with the same messages; a text
// whose first keyword is a reader's, or a name with a reader's extension, is
// imported, and on success made current as a good load is (caption, flags,
// CurrentFile, rotation reset, frame); a refusal shows "File cannot be
// imported: PATH (line N: REASON)" and leaves the scene on show as it was.
// Any other text goes to the scene parser as a ".4d" file's would.
void OpenSceneFile(GlobalVariables &gv, const std::string &path, Frontend &frontend);

// Whether OpenSceneFile imports `path` (by its name alone: ".4d" and names
// without a reader's extension are not).
bool ImportsByName(const std::string &path);

// The file kinds a file dialog offers to open, in order: every scene file,
// the ".4d" files, one entry for each row of the readers' table, all files.
struct SceneFileKind {
    std::string description;            // "4D Files", "4OFF files"
    std::vector<std::string> patterns;  // "*.4d"; "*" for all files
};
std::vector<SceneFileKind> OpenableSceneKinds();

}  // namespace quadralis
