// RecyclingWindow: decides which items of a long list are alive, given where the view is. Items within
// the creation distances of the view are created, items beyond the recycle distances are recycled, and
// the ones in between keep whatever state they have, so an item at the edge does not flicker. Owned by a
// recycling list or grid; main thread only.
//
// Everything is measured along the scrolling axis from the content's start. Positive distances reach
// beyond the view; a negative creation distance creates an item only once it is that far inside.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace hp::ui::detail {

struct ItemSpan {
    float Start = 0;
    float End = 0;
};

struct RecyclingDistances {
    float RecycleLeading = 0;  // before the view's start
    float CreateLeading = 0;
    float RecycleTrailing = 0;  // after the view's end
    float CreateTrailing = 0;
};

// Where items are. Items 0 .. KnownCount() - 1 have been measured; the next one will start at NextStart().
class RecyclingLayout {
public:
    virtual ~RecyclingLayout() = default;
    virtual int KnownCount() const = 0;
    // Nothing for an index measured as having no item.
    virtual std::optional<ItemSpan> Span(int index) const = 0;
    virtual float NextStart() const = 0;
    // Drops the measurements of `from` and every later index.
    virtual void Forget(int from) = 0;
};

class RecyclingWindow {
public:
    struct Callbacks {
        // Makes the item at `index`, replacing the one there if it is alive, and records its size in the
        // layout (also when there is no item). Answers whether an item now exists.
        std::function<bool(int index)> Create;
        std::function<void(int index)> Recycle;
    };

    RecyclingWindow(RecyclingLayout& layout, RecyclingDistances distances, Callbacks callbacks);

    void SetDistances(RecyclingDistances distances);
    int ItemCount() const { return _count; }

    // Items at or past the new count are recycled and forgotten; with `keepPosition` false every item is
    // recycled and every measurement dropped, for a list that starts again from its top.
    void SetItemCount(int count, bool keepPosition);
    // Makes every alive item again (their data may have changed) and forgets the places of the items
    // after them, which are measured anew as the view reaches them.
    void Refresh(ItemSpan view);
    void RecycleAll();
    // Recycles what left the view and creates what came near it.
    void Update(ItemSpan view);

    // Alive indices, ascending.
    const std::vector<int>& Alive() const { return _alive; }
    bool IsAlive(int index) const;

private:
    bool InCreationRange(ItemSpan span, ItemSpan view) const;
    bool BeyondRecycleRange(ItemSpan span, ItemSpan view) const;
    void MarkAlive(int index);
    // Creates an item and keeps it only if it lies within the creation range.
    void CreateAndKeepIfNear(int index, ItemSpan view);

    RecyclingLayout& _layout;
    RecyclingDistances _distances;
    Callbacks _callbacks;
    int _count = 0;
    std::vector<int> _alive;
};

}  // namespace hp::ui::detail
