// What a picture pyramid's folder holds, so that replacing or cleaning one never touches anything else.
#pragma once

#include <optional>
#include <string>

namespace varnik {

// The entries varnik-render --tiles writes into its folder, and nothing more:
// pyramid.dzi and pyramid.js (regular files), pyramid_files/<level>/<column>_<row>.png
// (folders and regular files named by numbers), and the viewer's files, a copy
// of the folder viewerFolder (same names, regular files and folders). Entries
// are read with lstat, so a link is never taken for a pyramid's file.
class PyramidContents {
public:
    explicit PyramidContents(std::string viewerFolder);

    // The first entry of folder (by name, as a path relative to folder) that a
    // pyramid does not write; none when every entry is a pyramid's. An entry that
    // cannot be read counts as not the pyramid's.
    std::optional<std::string> ForeignEntry(const std::string& folder) const;

    // The first folder within folder, folder itself included (as "."), whose
    // entries this process may not remove (no write or search permission); none
    // when all may be removed.
    std::optional<std::string> UnremovableFolder(const std::string& folder) const;

    // Removes the pyramid's entries of folder, and folder itself when nothing
    // else is left in it. Returns false when anything is left.
    bool Remove(const std::string& folder) const;

private:
    std::string viewerFolder_;
};

} // namespace varnik
