// The folder a picture pyramid is written into: made beside its place, moved there when whole.
#pragma once

#include <string>

namespace varnik {

// Checks dir and makes a new temporary folder beside it (".<name>.XXXXXX"), for
// everything the pyramid holds. Commit moves it to dir in one rename, so dir
// never holds half a pyramid; until then, on a failure (the destructor) and on
// SIGINT, SIGTERM or SIGHUP the temporary folder is removed.
// An existing dir is refused (BadInput) unless force is set; even then only an
// empty folder or an earlier pyramid (one holding pyramid.dzi) is replaced, so a
// mistyped name never deletes someone's folder.
class PyramidFolder {
public:
    PyramidFolder(const std::string& dir, bool force);
    ~PyramidFolder();
    PyramidFolder(const PyramidFolder&) = delete;
    PyramidFolder& operator=(const PyramidFolder&) = delete;

    const std::string& Path() const { return temporary_; } // where to write
    // Flushes the files to the disk and puts the folder in dir's place (an
    // earlier pyramid there is removed). Throws WriteFailed.
    void Commit();

private:
    std::string dir_;
    std::string temporary_;
    bool force_;
    bool committed_ = false;
};

} // namespace varnik
