// Memory for the nodes of the font's ordered indexes. The nodes hold only numbers and pointers,
// so none needs a release of its own: they are taken in order from large blocks, and the blocks
// go all at once with the arena. Releasing a font then walks no index to free its nodes.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class NodeArena {
  public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // Room for bytes, aligned for any node.
    void* Take(size_t bytes) {
        bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;
        if (left < bytes) NewBlock(bytes);
        void* room = next;
        next += bytes;
        left -= bytes;
        return room;
    }

  private:
    static constexpr size_t kAlignment = alignof(std::max_align_t);
    // Blocks of one size, so that what is taken and not used is at most one block: an index of
    // a hundred thousand nodes takes about a hundred blocks.
    static constexpr size_t kBlockBytes = 64 * 1024;

    void NewBlock(size_t bytes) {
        const size_t size = bytes > kBlockBytes ? bytes : kBlockBytes;
        blocks.emplace_back(new unsigned char[size]);
        next = blocks.back().get();
        left = size;
    }

    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    unsigned char* next = nullptr;
    size_t left = 0;
};

// A container's allocator over an arena; releasing is left to the arena. A container that uses
// it must not outlive the arena, nor be copied into one that does.
template <typename T>
class NodeAllocator {
  public:
    using value_type = T;

    explicit NodeAllocator(NodeArena* arena) noexcept : arena_(arena) {}
    template <typename U>
    NodeAllocator(const NodeAllocator<U>& other) noexcept : arena_(other.arena()) {}

    T* allocate(size_t count) { return static_cast<T*>(arena_->Take(count * sizeof(T))); }
    void deallocate(T*, size_t) noexcept {}

    NodeArena* arena() const noexcept { return arena_; }

    friend bool operator==(const NodeAllocator& a, const NodeAllocator& b) noexcept {
        return a.arena_ == b.arena_;
    }
    friend bool operator!=(const NodeAllocator& a, const NodeAllocator& b) noexcept {
        return a.arena_ != b.arena_;
    }

  private:
    NodeArena* arena_;  // owns nothing
};

template <typename Key, typename Value>
using ArenaMap = std::map<Key, Value, std::less<Key>, NodeAllocator<std::pair<const Key, Value>>>;
template <typename Key, typename Value>
using ArenaMultimap =
    std::multimap<Key, Value, std::less<Key>, NodeAllocator<std::pair<const Key, Value>>>;
