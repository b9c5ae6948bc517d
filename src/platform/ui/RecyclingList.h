// RecyclingList: a horizontal pager. Its pages are items as wide as the view, made by a factory as they
// come within the creation distance of the view and recycled (kept for reuse) beyond the recycle
// distance. Released and slower than the snap speed threshold, it glides to the nearest page; it reports
// the nearest page whenever that changes and the page a glide arrives at. Code can jump to a page (with
// an offset: a nudge) and snap to one at a chosen maximum speed. Owned by its node, which it makes the
// viewport of a horizontal ScrollRect; main thread only.
//
//   auto& pager = node.AddComponent<ui::RecyclingList>();
//   pager.RegisterTemplate("ListItem", [] { return BuildPage(); });
//   pager.OnSnapNearestChanged = [this](ui::RecyclingList&, int page) { SetCategoryFocus(page); };
//   pager.Init(categories, [](ui::RecyclingList& list, int index) { return &list.NewItem("ListItem"); });
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/detail/PagerSnap.h"
#include "platform/ui/detail/RecyclingWindow.h"
#include "platform/ui/detail/ScrollItemPool.h"

namespace hp::ui {

using RecyclingDistances = detail::RecyclingDistances;

struct RecyclingListSettings {
    float SnapSpeedThreshold = 150;  // units per second
    float SmoothTime = 0.3f;         // seconds, roughly, of a glide to a page (the smooth damping rate)
    float MaxSnapSpeed = 3400;       // units per second, for glides that start on release
    RecyclingDistances Distances{100, 50, 100, 50};
};

class RecyclingList : public Component {
public:
    // Answers the item for a page, taken with NewItem, or null for none.
    using ItemFactory = std::function<Node*(RecyclingList& list, int index)>;
    using PageListener = std::function<void(RecyclingList& list, int index)>;

    explicit RecyclingList(Node& node);

    ScrollRect& Scroll() const { return *_scroll; }
    Node& Content() const { return *_content.Get(); }

    void RegisterTemplate(std::string name, detail::ScrollItemPool::Builder build);
    // For the factory: an item of the template, a recycled one when there is one. The list places it.
    Node& NewItem(std::string_view templateName);

    // Starts over with `count` pages at page 0.
    void Init(int count, ItemFactory factory, RecyclingListSettings settings = {});
    int ItemCount() const { return _window.ItemCount(); }

    // Shows page `index` at once, moved by `offset` units towards the later pages (a negative offset
    // towards the earlier ones); the pager settles again from there unless told to snap.
    void JumpTo(int index, float offset = 0);
    // Glides to page `index` at no more than `maxSpeed` units per second.
    void SnapTo(int index, float maxSpeed);
    // The page nearest the view as of the last frame; -1 before the first.
    int SnapNearestIndex() const { return _snap.NearestIndex(); }

    PageListener OnSnapNearestChanged;
    PageListener OnSnapFinished;

    Node* ShownItem(int index) const;
    const std::vector<int>& ShownIndices() const { return _window.Alive(); }
    const detail::ScrollItemPool& Pool() const { return _pool; }

    void Update(float frameSeconds) override;

private:
    // Pages of one length, one after the other.
    class Pages final : public detail::RecyclingLayout {
    public:
        int count = 0;
        float length = 0;
        int KnownCount() const override { return count; }
        std::optional<detail::ItemSpan> Span(int index) const override;
        float NextStart() const override { return static_cast<float>(count) * length; }
        void Forget(int) override {}
    };

    void Measure();
    float Offset() const { return -Content().AnchoredPosition.x; }
    void Refill();
    bool CreatePage(int index);
    void RecyclePage(int index);

    ScrollRect* _scroll;
    NodeHandle _content;
    detail::ScrollItemPool _pool;
    Pages _pages;
    detail::RecyclingWindow _window;
    detail::PagerSnap _snap;
    ItemFactory _factory;
    std::map<int, NodeHandle> _shown;
};

}  // namespace hp::ui
