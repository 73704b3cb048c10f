// SPDX-License-Identifier: GPL-3.0-or-later
// Messages a host passes to the plug-in's connection point: text messages
// with any text, without attributes, with ids that are no id.
#include "fuzzsupport.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <cstring>

namespace
{

using namespace fuzz;
using testhost::Plugin;

// A message whose "Text" attribute holds `text`, or that has no attributes.
class HostMessage : public IMessage, public IAttributeList
{
public:
    // Keeps the id pointer as given, without copying it, so the caller's string must outlive the
    // message; a null id is stored as-is.
    HostMessage(const char* id, std::u16string text, bool hasAttributes)
        : id(id), text(std::move(text)), hasAttributes(hasAttributes)
    {
    }

    // Hands back the stored pointer unchanged, so a null or empty id reaches the plug-in as it was
    // constructed.
    FIDString PLUGIN_API getMessageID() override { return id; }
    void PLUGIN_API setMessageID(FIDString) override {}
    // The message serves as its own attribute list; with hasAttributes false the plug-in gets null
    // and must cope.
    IAttributeList* PLUGIN_API getAttributes() override { return hasAttributes ? this : nullptr; }

    tresult PLUGIN_API setInt(AttrID, int64) override { return kResultFalse; }
    tresult PLUGIN_API getInt(AttrID, int64&) override { return kResultFalse; }
    tresult PLUGIN_API setFloat(AttrID, double) override { return kResultFalse; }
    tresult PLUGIN_API getFloat(AttrID, double&) override { return kResultFalse; }
    tresult PLUGIN_API setString(AttrID, const TChar*) override { return kResultFalse; }
    tresult PLUGIN_API getString(AttrID attribute, TChar* string, uint32 sizeInBytes) override
    {
        // Only the "Text" attribute is answered; fewer than 2 bytes cannot hold even the
        // terminator.
        if (std::strcmp(attribute, "Text") != 0 || sizeInBytes < 2)
            return kResultFalse;
        // Leaves room for the terminator: with sizeInBytes 256 at most 127 units are copied, so
        // the 1000-unit text arrives cut to 127.
        const size_t characters = std::min<size_t>(text.size(), sizeInBytes / 2 - 1);
        // Copies the UTF-16 units verbatim, so unpaired surrogates reach the plug-in unchanged.
        std::memcpy(string, text.data(), characters * 2);
        string[characters] = 0;
        return kResultOk;
    }
    tresult PLUGIN_API setBinary(AttrID, const void*, uint32) override { return kResultFalse; }
    tresult PLUGIN_API getBinary(AttrID, const void*&, uint32&) override { return kResultFalse; }

    // Refuses every interface, so the plug-in can reach this object only through the two
    // interfaces it was passed as.
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // Reference counting does nothing: each message lives on the test's stack, and the plug-in's
    // release never frees it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    const char* id;
    std::u16string text;
    bool hasAttributes;
};

TEST(MessageFuzz, TextMessagesOfAnyKindGetAnAnswer)
{
    Plugin plugin;
    IConnectionPoint* connection = nullptr;
    ASSERT_EQ(plugin.component->queryInterface(IConnectionPoint::iid,
                                               reinterpret_cast<void**>(&connection)),
              kResultOk);
    // Found while fuzzing: an unpaired surrogate threw from the SDK's UTF-8
    // conversion, and a message without attributes was read through null.
    const struct
    {
        const char* id;
        std::u16string text;
        bool hasAttributes;
    } messages[] = {{"TextMessage", std::u16string(u"VSTGUITimerPing"), true},
                    {"TextMessage", std::u16string(1, char16_t(0xDC00)), true},
                    {"TextMessage", std::u16string(u"Recreate") + char16_t(0xD800), true},
                    {"TextMessage", std::u16string(1000, u'x'), true},
                    {"TextMessage", std::u16string(), false},
                    {nullptr, std::u16string(u"RecreateView"), true},
                    {"", std::u16string(), true}};
    for (const auto& [id, text, hasAttributes] : messages)
    {
        HostMessage message(id, text, hasAttributes);
        connection->notify(&message);
    }
    // A null message must be refused with kInvalidArgument rather than read.
    EXPECT_EQ(connection->notify(nullptr), kInvalidArgument);

    std::mt19937 random(seed());
    Budget budget(2000);
    while (budget.next())
    {
        // Lengths run from 0 to 299, and each unit from 1 to 0xFFFF, so no text holds an embedded
        // zero but surrogates occur at random.
        std::u16string text(random() % 300, u'a');
        for (char16_t& c : text)
            c = static_cast<char16_t>(1 + random() % 0xFFFF);
        // About one message in eight has no attributes.
        HostMessage message("TextMessage", text, random() % 8 != 0);
        connection->notify(&message);
    }
    // Gives back the reference that queryInterface took.
    connection->release();
}

} // namespace
