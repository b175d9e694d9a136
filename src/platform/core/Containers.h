#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

// Containers for data that is read far more than it is written: loaded content holds thousands
// of small objects, and one heap block per object or per list made up much of loading and
// freeing it.

namespace platform {

// Owns objects of one type built in blocks of kBlock rather than one allocation each. Objects
// never move, so pointers to them stay valid until the store is destroyed; they are destroyed
// in reverse order of making.
template <class T, size_t kBlock = 128>
class BlockStore {
public:
    BlockStore() = default;
    BlockStore(const BlockStore&) = delete;
    BlockStore& operator=(const BlockStore&) = delete;
    ~BlockStore() {
        for (size_t b = blocks_.size(); b-- > 0;) {
            T* items = Items(b);
            for (size_t i = (b + 1 == blocks_.size() ? used_ : kBlock); i-- > 0;) items[i].~T();
        }
    }

    // A new value-initialised T owned by the store.
    T* Make() {
        if (blocks_.empty() || used_ == kBlock) {
            blocks_.emplace_back(new Slot[kBlock]);
            used_ = 0;
        }
        return new (Items(blocks_.size() - 1) + used_++) T();
    }

private:
    struct alignas(T) Slot {
        unsigned char bytes[sizeof(T)];
    };
    T* Items(size_t b) { return std::launder(reinterpret_cast<T*>(blocks_[b].get())); }
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    size_t used_ = 0;
};

// Names to objects, open addressing over views of names the objects own (each name must live
// as long as the index): one flat array instead of a node per name.
template <class T>
class NameIndex {
public:
    // The object of that name; null when there is none.
    const T* Find(std::string_view name) const {
        if (slots_.empty()) return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t i = std::hash<std::string_view>()(name) & mask;; i = (i + 1) & mask) {
            const Entry& e = slots_[i];
            if (!e.value) return nullptr;
            if (e.name.size() == name.size() && e.name == name) return e.value;
        }
    }
    // False (and nothing changes) when the name is taken.
    bool Insert(std::string_view name, const T* value) {
        if ((count_ + 1) * 4 > slots_.size() * 3) Grow(std::max<size_t>(16, slots_.size() * 2));
        if (!Place(name, value)) return false;
        ++count_;
        return true;
    }
    // Room for n names without growing.
    void Reserve(size_t n) {
        size_t want = 16;
        while (want * 3 < n * 4 + 4) want *= 2;
        if (want > slots_.size()) Grow(want);
    }
    size_t size() const { return count_; }

private:
    struct Entry {
        std::string_view name;
        const T* value = nullptr;
    };
    bool Place(std::string_view name, const T* value) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = std::hash<std::string_view>()(name) & mask;; i = (i + 1) & mask) {
            Entry& e = slots_[i];
            if (!e.value) {
                e = {name, value};
                return true;
            }
            if (e.name == name) return false;
        }
    }
    void Grow(size_t size) {
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(size, Entry{});
        for (const Entry& e : old)
            if (e.value) Place(e.name, e.value);
    }
    std::vector<Entry> slots_;  // size a power of two, at most three quarters full
    size_t count_ = 0;
};

// A fixed list of names and the position of each, for parsing names that are looked up far more
// often than the list changes (it never does). Open addressing over 16-bit positions, at most
// half full. The names must outlive the table.
class FixedNameTable {
public:
    explicit FixedNameTable(std::span<const std::string_view> names);

    // The position of `name` in the list (exact, case-sensitive); -1 when it is not there.
    int Find(std::string_view name) const;
    std::span<const std::string_view> names() const { return names_; }

    // FNV-1a: names are short, and a call costs more than the hash.
    static size_t Hash(std::string_view name);

private:
    static constexpr uint16_t kEmptySlot = UINT16_MAX;
    std::span<const std::string_view> names_;
    std::vector<uint16_t> slots_;  // size a power of two
};

// A list of a few trivially copyable values kept inline up to N, on the heap beyond.
template <class T, size_t N>
class SmallList {
    static_assert(std::is_trivially_copyable_v<T>, "SmallList<T, N>: T must be trivially copyable");

public:
    using value_type = T;
    SmallList() = default;
    SmallList(const SmallList& other) { CopyFrom(other); }
    SmallList& operator=(const SmallList& other) {
        if (this != &other) {
            size_ = 0;
            CopyFrom(other);
        }
        return *this;
    }
    ~SmallList() { delete[] heap_; }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](size_t i) const { return data()[i]; }
    void clear() { size_ = 0; }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        T* grown = new T[n];
        std::copy(data(), data() + size_, grown);
        delete[] heap_;
        heap_ = grown;
        capacity_ = n;
    }
    void push_back(T value) {
        if (size_ == capacity_) reserve(capacity_ * 2);
        data()[size_++] = value;
    }
    void assign(size_t n, T value) {
        reserve(n);
        std::fill(data(), data() + n, value);
        size_ = n;
    }

private:
    T* data() { return heap_ ? heap_ : inline_; }
    const T* data() const { return heap_ ? heap_ : inline_; }
    void CopyFrom(const SmallList& other) {
        reserve(other.size_);
        std::copy(other.data(), other.data() + other.size_, data());
        size_ = other.size_;
    }
    T inline_[N];
    T* heap_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = N;
};

}  // namespace platform
