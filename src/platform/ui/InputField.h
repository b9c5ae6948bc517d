// InputField: one line of text entry for the debug panel — a rounded field with the text (or a
// placeholder while empty) and a caret at its end while it has the keyboard focus. A press on the field
// takes the focus (EventSystem); typed text is added at the end, Backspace removes the last character,
// Return ends editing, and Copy/Paste go through the system clipboard. It starts and stops SDL's text
// input with its focus, so a phone shows its keyboard. Owned by its node; main thread only.
//
//   auto& link = row.AddChild("DeepLink").AddComponent<ui::InputField>("hueprint://...");
//   link.SetOnEndEdit([&](const std::string& text) { if (!text.empty()) Push(text); });
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Component.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hp::ui {

class InputField : public Component, public IPointerClickHandler, public ITextInputHandler {
public:
    // Builds its background, text, placeholder and caret as children.
    explicit InputField(Node& node, std::string placeholder = {});

    const std::string& GetText() const { return _text; }
    // Replaces the text (cut to the character limit) without telling the listeners.
    void SetText(std::string text);
    void SetPlaceholder(std::string placeholder);
    // Characters (code points) at most; 0 for no limit.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    bool IsEditing() const { return _editing; }
    // Ends editing as Return does: the end-edit listener hears the text.
    void DeactivateInputField();

    void SetOnValueChanged(std::function<void(const std::string&)> listener) { _onValueChanged = std::move(listener); }
    void SetOnEndEdit(std::function<void(const std::string&)> listener) { _onEndEdit = std::move(listener); }

    Text& TextComponent() const { return *_textView.Get(); }

    void OnPointerClick(PointerEventData& event) override;
    void OnFocusChanged(bool focused) override;
    void OnTextInput(std::string_view utf8) override;
    void OnEditKey(EditKey key) override;
    void OnDisable() override;
    void Update(float frameSeconds) override;

private:
    void BeginEdit();
    void Insert(std::string_view utf8);
    void Changed();
    void Show();

    Handle<Text> _textView;
    Handle<Text> _placeholderView;
    Handle<Image> _caret;
    Handle<Image> _background;
    std::string _text;
    int _characterLimit = 0;
    bool _editing = false;
    std::function<void(const std::string&)> _onValueChanged;
    std::function<void(const std::string&)> _onEndEdit;
};

}  // namespace hp::ui
