// OrderedMap: a map that enumerates its entries in the order their keys were first added, as the gallery
// file's map and a level's region lists are kept. Lookups are hashed; removing an entry is linear in the
// size, which suits maps of levels and regions. Not synchronised: its owner decides which thread touches it.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hp::level {

template <typename K, typename V, typename Hash = std::hash<K>>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    V* Find(const K& key) {
        auto it = _positions.find(key);
        return it == _positions.end() ? nullptr : &_entries[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = _positions.find(key);
        return it == _positions.end() ? nullptr : &_entries[it->second].second;
    }
    bool Contains(const K& key) const { return _positions.contains(key); }

    // Gives `key` the value; a new key goes last, a known one keeps its place.
    V& Set(K key, V value) {
        if (auto* known = Find(key)) return *known = std::move(value);
        _positions.emplace(key, _entries.size());
        return _entries.emplace_back(std::move(key), std::move(value)).second;
    }

    // Adds the entry unless the key is known; answers whether it was added.
    bool TryAdd(K key, V value) {
        if (Contains(key)) return false;
        Set(std::move(key), std::move(value));
        return true;
    }

    bool Erase(const K& key) {
        auto it = _positions.find(key);
        if (it == _positions.end()) return false;
        const std::size_t at = it->second;
        _positions.erase(it);
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < _entries.size(); ++i) _positions[_entries[i].first] = i;
        return true;
    }

    void Clear() {
        _entries.clear();
        _positions.clear();
    }

    std::size_t Size() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }

    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
    std::unordered_map<K, std::size_t, Hash> _positions;
};

}  // namespace hp::level
