// The folder a picture pyramid is written into: made beside its place, moved there when whole.
#pragma once

#include <string>

namespace varnik {

// Checks dir and makes a new temporary folder beside it (".varnik-pyramid.<pid>.XXXXXX"),
// for everything the pyramid holds. Commit moves it to dir in one rename, so dir
// never holds half a pyramid; until then, on a failure (the destructor) and on
// every signal that would end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU) the temporary folder is removed. Such
// folders left by a run that was killed outright are removed by the next run in
// the same place.
// An existing dir is refused (BadInput) unless force is set; even then only an
// empty folder or an earlier pyramid is replaced: one holding pyramid.dzi and
// nothing that a pyramid does not write (see PyramidContents), so a mistyped name
// or a file added to a pyramid is never deleted. An earlier pyramid whose folders
// this process may not empty is refused (WriteFailed) before anything is drawn.
class PyramidFolder {
public:
    PyramidFolder(const std::string& dir, bool force);
    ~PyramidFolder();
    PyramidFolder(const PyramidFolder&) = delete;
    PyramidFolder& operator=(const PyramidFolder&) = delete;

    const std::string& Path() const { return temporary_; } // where to write
    // Flushes the files to the disk and puts the folder in dir's place (an
    // earlier pyramid there, checked again, is removed). Throws WriteFailed, or
    // BadInput when dir no longer holds only a pyramid.
    void Commit();

private:
    std::string dir_;
    std::string temporary_;
    bool force_;
    bool committed_ = false;
};

} // namespace varnik
