#pragma once
// Opening a scene file of any format the program reads, as the scene on show:
// ".4d" text through the scene loader, the OFF and SKEL families through
// their importers (the table of readers), told apart by name and first keyword.

#include "core/Frontend.h"
#include "core/GlobalVariables.h"

#include <string>
#include <string_view>
#include <vector>

namespace quadralis {

// Opens `path` as the scene on show. A name ending in ".4d" is loaded by
// LoadSceneFile exactly (its messages, its states after a failure). Any other
// file is read within the same bounds and with the same messages; a text
// whose first keyword is a reader's, or a name with a reader's extension, is
// imported, and on success made current as a good load is (caption, flags,
// CurrentFile, rotation reset, frame); a refusal shows "File cannot be
// imported: PATH (line N: REASON)" and leaves the scene on show as it was.
// Any other text goes to the scene parser as a ".4d" file's would. Returns
// whether the file became the scene on show.
bool OpenSceneFile(GlobalVariables &gv, const std::string &path, Frontend &frontend);

// OpenSceneFile for a text already read (from standard input): `name`
// stands for the file in the messages, the caption and CurrentFile, and
// decides as the path does. An imported scene keeps its faces and cells.
// Returns the format the text was read as: "4d" (whatever the loader made of
// it), the importer's ("4OFF", "nSKEL 4", ...), or empty when the importer
// refused it.
std::string OpenSceneText(GlobalVariables &gv, std::string text, const std::string &name, Frontend &frontend);

// Whether OpenSceneFile imports `path` (by its name alone: ".4d" and names
// without a reader's extension are not).
bool ImportsByName(const std::string &path);

// Whether a text read from `name` is imported: the name is not ".4d", and
// it has a reader's extension or the text a reader's first keyword.
bool OpensAsImported(const std::string &name, std::string_view text);

// The file kinds a file dialog offers to open, in order: every scene file,
// the ".4d" files, one entry for each row of the readers' table, all files.
struct SceneFileKind {
    std::string description;            // "4D Files", "4OFF files"
    std::vector<std::string> patterns;  // "*.4d"; "*" for all files
};
std::vector<SceneFileKind> OpenableSceneKinds();

}  // namespace quadralis
