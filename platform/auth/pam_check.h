// One check of a password against a user's login password, through PAM.
#pragma once

#include <security/pam_appl.h>

#include <string>

namespace auth {

enum class Outcome {
    Accepted, // PAM authenticated the user with the password
    Refused,  // PAM said the password is wrong
    Failed,   // PAM could not make the check (no service, a module's error, a question
              // that a password does not answer)
};

struct CheckResult {
    Outcome outcome = Outcome::Failed;
    std::string reason; // why the check failed, as PAM or the conversation words it
};

// Runs the service's auth stack for `user` with `password` (UTF-8, as the system's
// modules expect) and returns at once on neither success nor refusal. Blocks as long as
// the modules take, their delay after a wrong password included.
CheckResult CheckLoginPassword(const char* service, const char* user, const char* password);

// What the conversation knows: the password, and why it gave up when it did.
struct Conversation {
    const char* password;
    std::string problem;
};

// The conversation function that the check hands to PAM (`data` is a Conversation). Every
// prompt without echo gets a copy of the password; texts and errors of the modules go to
// stderr and get no answer; a prompt with echo (a question other than the password) ends
// the conversation with PAM_CONV_ERR, since the saver has nothing to answer it with.
int AnswerPrompts(int count, const struct pam_message** messages, struct pam_response** answers,
                  void* data);

} // namespace auth
