/*
 * Registers a copy of the process's default SQLite file system in which opening a file is
 * replaced, so that a byte budget can be charged before data reaches the disk. Open wraps each
 * real file handle in a File and gives SQLite a shared method table, whose entries forward to that
 * handle's own methods. Writes first take their size from budget_, which all files share, or are
 * refused and counted in failedWrites_. Connections opened through it hold pointers into this
 * object, so close them before it is destroyed.
 */
#pragma once
#include <sqlite3.h>

#include <atomic>
#include <cstdint>

// Puts a disk that can fill up under SQLite: while it lives it is the default file system of
// every connection opened in this process, passing everything to the real one except writes
// beyond the byte budget, which fail as a full disk does (SQLITE_FULL). The budget starts
// unlimited; SetBudget(0) makes the disk full at once.
class FullDiskVfs {
public:
    FullDiskVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        // A name of its own keeps the real file system registered and findable beside this one.
        vfs_.zName = "velmora-full-disk";
        // SQLite allocates this many bytes per file handle: our File first, then room for the real
        // handle right behind it.
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &Open;
        // Open is static and receives just the sqlite3_vfs, so this pointer is its way back to the
        // object.
        vfs_.pAppData = this;
        methods_ = {};
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering the real file system again with 1 makes it the default once more.
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite keeps the address of vfs_, and pAppData points to this object, so a copy would still
    // lead to the original.
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void SetBudget(int64_t bytes) { budget_ = bytes; }
    void Unlimited() { budget_ = -1; }
    int64_t failedWrites() const { return failedWrites_; }

private:
    struct File {
        // Must stay the first member: SQLite passes a pointer to it, and Of casts that pointer to
        // the whole File.
        sqlite3_file base;
        FullDiskVfs* owner;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
        File* f = Of(file);
        f->owner = self;
        // SQLite may call xClose after a failed open if pMethods is set, so it stays null until
        // the real open has supplied methods.
        f->base.pMethods = nullptr;
        int rc = self->real_->xOpen(self->real_, name, f->real(), flags, outFlags);
        if (f->real()->pMethods) {
            self->FillMethods(*f->real()->pMethods);
            f->base.pMethods = &self->methods_;
        }
        return rc;
    }

    void FillMethods(const sqlite3_io_methods& real) {
        // iVersion is zero until the first file is opened, so it doubles as the mark that the
        // table is filled.
        if (methods_.iVersion) return;
        methods_.iVersion = real.iVersion;
        methods_.xClose = [](sqlite3_file* f) { return Of(f)->real()->pMethods->xClose(Of(f)->real()); };
        methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return Of(f)->real()->pMethods->xRead(Of(f)->real(), b, n, o);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            FullDiskVfs* owner = Of(f)->owner;
            int64_t budget = owner->budget_;
            if (budget >= 0) {
                if (n > budget) {
                    // A write that does not fit also uses up what is left. With a budget of 5000,
                    // a 4096-byte write leaves 904, the next 4096 bytes fail, and then even a
                    // 100-byte write fails.
                    owner->budget_ = 0;
                    ++owner->failedWrites_;
                    return SQLITE_FULL;
                }
                // Bytes are charged per write, not per growth of the file, so rewriting the same
                // page costs again.
                owner->budget_ = budget - n;
            }
            return Of(f)->real()->pMethods->xWrite(Of(f)->real(), b, n, o);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), s); };
        methods_.xSync = [](sqlite3_file* f, int flags) { return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), s); };
        methods_.xLock = [](sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xLock(Of(f)->real(), l); };
        methods_.xUnlock = [](sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), l); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), r);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return Of(f)->real()->pMethods->xSectorSize(Of(f)->real()); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real());
        };
        // The shared-memory methods exist from version 2 and the mapping ones from version 3; for
        // an older real table they stay null, and the copied iVersion tells SQLite not to use
        // them.
        if (real.iVersion >= 2) {
            methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
                return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), page, size, extend, p);
            };
            methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { Of(f)->real()->pMethods->xShmBarrier(Of(f)->real()); };
            methods_.xShmUnmap = [](sqlite3_file* f, int del) { return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), del); };
        }
        if (real.iVersion >= 3) {
            methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return Of(f)->real()->pMethods->xFetch(Of(f)->real(), o, n, p);
            };
            methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return Of(f)->real()->pMethods->xUnfetch(Of(f)->real(), o, p);
            };
        }
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    // Bytes that may still be written, over all files together; a negative value means no limit.
    std::atomic<int64_t> budget_{-1};
    std::atomic<int64_t> failedWrites_{0};
};
