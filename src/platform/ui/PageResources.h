// PageResources: the game's page resources by name ("UI/Library", "UI/Setting", ...). A page resource is
// a builder that the screen registers at start-up: it builds its page, by code, as the last child of the
// node it is given and answers the page's root. Loading is asynchronous as a resource load would be: the
// page is built on a later frame than the one that asked for it, and a name without a builder, a parent
// destroyed meanwhile or a builder that answers no page fail the load's task with a PageResourceError.
// Owned by the composition root, which outlives every load; main thread only.
//
//   pages.Register("UI/Setting", [](ui::Node& layer) -> async::Task<ui::Node*> {
//       co_return &BuildSettingPage(layer);
//   });
//   ui::Node* page = co_await pages.Load("UI/Setting", popupLayer);
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/async/Task.h"
#include "platform/ui/Node.h"

namespace hp::ui {

class PageResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PageResources {
public:
    // Builds the page as the last child of `parent` and answers its root node.
    using Builder = std::function<async::Task<Node*>(Node& parent)>;

    // One builder per name; registering a name twice is a programmer error.
    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;

    // Waits for the next frame, then builds page resource `name` under `parent`. The task is meant to be
    // awaited at once; `parent` may be destroyed while it waits, which fails the load.
    async::Task<Node*> Load(std::string name, Node& parent) const;

private:
    std::map<std::string, Builder, std::less<>> _builders;
};

}  // namespace hp::ui
