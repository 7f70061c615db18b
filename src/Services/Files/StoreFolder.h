#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace Tarnwick::Services {

// A folder of the application's own store, opened once without following a symbolic link, so that all it
// does to its entries happens in that very folder even when its path is swapped for a link afterwards.
// Entries are plain names in the folder and are never followed either: a link is listed, moved and removed
// as the link it is. Failures are IoError (LocalStorageError where the disk refuses a change); the calls
// block, so run them from work on the thread pool.
class StoreFolder {
public:
    enum class EntryType { Missing, RegularFile, Folder, Other };

    ~StoreFolder();
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    // Opens base/path, path relative ("Firmware/Imports"). The base folder is the user's and is followed
    // as it is; every folder of path must be a real folder and is created when missing if create is set.
    // Returns nullptr when a folder is missing and create is not set; throws StoreFolderError when a
    // folder of path is a link or not a folder.
    static std::shared_ptr<const StoreFolder> Open(const QString& base, const QString& path, bool create);
    // A real folder in this one, the same way.
    std::shared_ptr<const StoreFolder> OpenFolder(const QString& name, bool create) const;

    const QString& Path() const { return path_; }
    QString FilePath(const QString& name) const;

    // The names of all entries, without "." and "..", in no particular order.
    QStringList EntryNames() const;
    // The entry's own type; a link is Other, whatever it points to.
    EntryType TypeOf(const QString& name) const;
    // The size of a regular file; -1 for anything else.
    qint64 FileSize(const QString& name) const;
    // Opens a regular file for reading into file, never through a link and never waiting on a FIFO; false
    // for anything but a regular file.
    bool OpenRegularFile(const QString& name, QFile& file) const;
    // Creates a new file for unbuffered writing into file and holds an exclusive lock on it while it is open,
    // which RemoveUnlessLocked respects. False when the name is taken, or when the new file was removed under
    // that name before it could be locked.
    bool TryCreateLockedFile(const QString& name, QFile& file) const;
    // Moves an entry to a name in target (which may be this folder) in one step that never replaces what
    // has that name already: false when it is taken.
    bool TryMove(const QString& from, const StoreFolder& target, const QString& to) const;
    // The same; a taken name is a LocalStorageError too.
    void Move(const QString& from, const StoreFolder& target, const QString& to) const;
    // Gives an entry of this folder another name in it in one step, replacing what has that name: a link or
    // a FIFO there is replaced itself, never followed or opened. A folder there is not replaced
    // (LocalStorageError).
    void Replace(const QString& from, const QString& to) const;
    // Removes an entry: a file or link as itself, a folder with everything in it; nothing there is done.
    void Remove(const QString& name) const;
    // Removes a regular file unless another open file holds its lock; false when it is left alone.
    bool RemoveUnlessLocked(const QString& name) const;
    // Writes the folder's entries to the disk (FileAccess::SyncFolder), so that a name just given, replaced
    // or removed here survives a crash or a power cut.
    void Sync() const;

private:
    StoreFolder(int descriptor, QString path);

    int descriptor_;
    QString path_;
};

} // namespace Tarnwick::Services
