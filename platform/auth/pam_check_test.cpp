/*
 * Tests the password check at two levels. The PamConversation tests call AnswerPrompts directly
 * with hand-made messages, so no PAM service takes part. The LoginPasswordCheck tests go through
 * StartLoginPasswordCheck and then read the verdict with GetLoginPasswordCheck, polling through
 * WaitForVerdict where the check runs on after the start.
 */
#include "auth/pam_check.h"

#include "win16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace auth {
namespace {

struct Prompt {
    int style;
    const char* text;
};

// One call of AnswerPrompts and what it must give. The answers match the prompts by index; they
// stay empty where the status is an error, since they are not looked at then.
struct Case {
    const char* what;
    std::vector<Prompt> prompts;
    int status;
    std::vector<const char*> answers; // null: no answer text
};

TEST(PamConversation, AnswersPasswordPromptsAndNothingElse) {
    const Case cases[] = {
        {"the password prompt", {{PAM_PROMPT_ECHO_OFF, "Password: "}}, PAM_SUCCESS, {"S3cret"}},
        {"a module's text, then the prompt",
         {{PAM_TEXT_INFO, "hello"}, {PAM_PROMPT_ECHO_OFF, "Password: "}},
         PAM_SUCCESS,
         {nullptr, "S3cret"}},
        {"an error text", {{PAM_ERROR_MSG, "account expires soon"}}, PAM_SUCCESS, {nullptr}},
        {"a question with echo: nothing to answer it with",
         {{PAM_PROMPT_ECHO_OFF, "Password: "}, {PAM_PROMPT_ECHO_ON, "Token code: "}},
         PAM_CONV_ERR,
         {}},
        {"no prompt at all", {}, PAM_CONV_ERR, {}},
    };
    for (const Case& c : cases) {
        std::vector<pam_message> messages;
        for (const Prompt& p : c.prompts)
            messages.push_back(pam_message{p.style, p.text});
        // The addresses are taken only once all messages are in place: a push_back that
        // reallocates would leave earlier pointers dangling.
        std::vector<const pam_message*> pointers;
        for (const pam_message& m : messages)
            pointers.push_back(&m);
        Conversation conversation{"S3cret", {}};
        // A non-null start value shows that AnswerPrompts itself sets the pointer to null on
        // failure. It is never dereferenced.
        pam_response* answers = reinterpret_cast<pam_response*>(1);
        int status = AnswerPrompts(int(pointers.size()), pointers.data(), &answers, &conversation);
        EXPECT_EQ(status, c.status) << c.what;
        if (status != PAM_SUCCESS) {
            EXPECT_EQ(answers, nullptr) << c.what;
            continue;
        }
        // An assertion that ends the test, because the loop below indexes the array.
        ASSERT_NE(answers, nullptr) << c.what;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            if (c.answers[i])
                EXPECT_STREQ(answers[i].resp, c.answers[i]) << c.what;
            else
                EXPECT_EQ(answers[i].resp, nullptr) << c.what;
            // The test takes PAM's part as owner: first each text, then the array. Freeing a null
            // text does nothing.
            std::free(answers[i].resp);
        }
        std::free(answers);
    }
}

TEST(PamConversation, AQuestionThatIsNoPasswordIsTheReasonGiven) {
    pam_message question{PAM_PROMPT_ECHO_ON, "login: "};
    const pam_message* pointer = &question;
    Conversation conversation{"S3cret", {}};
    pam_response* answers = nullptr;
    EXPECT_EQ(AnswerPrompts(1, &pointer, &answers, &conversation), PAM_CONV_ERR);
    EXPECT_EQ(conversation.problem, "PAM asked a question that is no password: login: ");
}

// Polls up to 600 times with 50 ms between, about 30 seconds. A check that never finishes gives
// LPC_PENDING, so the caller's comparison fails instead of the test hanging.
int WaitForVerdict() {
    for (int i = 0; i < 600; ++i) {
        int state = GetLoginPasswordCheck();
        if (state != LPC_PENDING) return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return LPC_PENDING;
}

TEST(LoginPasswordCheck, TakesTheTextWipesTheCallersBufferAndRefusesAWrongPassword) {
    // Whoever runs the test and however this machine's PAM is set up, this is not the
    // password: PAM refuses it or cannot make the check, and both are a refusal.
    char typed[21] = "zz-not-It-\xE9\x80";
    // The size is that of the whole array, 21 bytes, though the text fills only 12. The next line
    // expects zeros in all of them.
    ASSERT_TRUE(StartLoginPasswordCheck(typed, sizeof typed));
    EXPECT_TRUE(std::all_of(std::begin(typed), std::end(typed), [](char c) { return c == 0; }));
    EXPECT_EQ(WaitForVerdict(), LPC_REFUSED);
    // The verdict stays until the next check.
    EXPECT_EQ(GetLoginPasswordCheck(), LPC_REFUSED);
}

TEST(LoginPasswordCheck, ATextTooLongForPamIsRefusedAtOnce) {
    std::vector<char> typed(400, '\x80'); // three bytes each in UTF-8
    typed.back() = '\0';
    // The 399 characters before the terminator grow to 1197 bytes in UTF-8, so a text can be too
    // long for PAM although its buffer is much shorter.
    EXPECT_FALSE(StartLoginPasswordCheck(typed.data(), int(typed.size())));
    // Read without waiting: after a start that returned false the verdict must already be there.
    EXPECT_EQ(GetLoginPasswordCheck(), LPC_REFUSED);
    EXPECT_TRUE(std::all_of(typed.begin(), typed.end(), [](char c) { return c == 0; }));
}

} // namespace
} // namespace auth
