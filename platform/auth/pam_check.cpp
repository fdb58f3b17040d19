/*
 * Checks a password by running a PAM service's authentication stack. CheckLoginPassword keeps the
 * password in a Conversation on its own stack and gives PAM a pointer to it. While
 * pam_authenticate runs, the modules call back into AnswerPrompts, which answers from that
 * Conversation or leaves in it the reason for giving up. The final status and that reason together
 * make the CheckResult.
 */
#include "auth/pam_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace auth {

namespace {

// Frees the answers made so far, overwriting each text first: a copy of the password
// must not stay behind in freed memory.
void DropAnswers(pam_response* answers, int count) {
    // The count is the size of the whole array, not of the part already answered: calloc left the
    // other texts null, and they are skipped.
    for (int i = 0; i < count; ++i)
        if (answers[i].resp) {
            // A plain memset right before free could be optimised away as a dead store;
            // explicit_bzero is not.
            explicit_bzero(answers[i].resp, std::strlen(answers[i].resp));
            std::free(answers[i].resp);
        }
    std::free(answers);
}

} // namespace

int AnswerPrompts(int count, const struct pam_message** messages, struct pam_response** answers,
                  void* data) {
    auto* conversation = static_cast<Conversation*>(data);
    *answers = nullptr;
    if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
    // PAM frees the answers (and the modules overwrite the texts before they do).
    auto* made = static_cast<pam_response*>(std::calloc(size_t(count), sizeof(pam_response)));
    if (!made) return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        const pam_message* message = messages[i];
        switch (message->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            // Each answer needs its own heap copy, because the texts are freed one by one.
            made[i].resp = strdup(conversation->password);
            if (!made[i].resp) {
                DropAnswers(made, count);
                return PAM_BUF_ERR;
            }
            break;
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            // The slot keeps its null text from calloc but is not left out, so answer i still
            // belongs to message i.
            if (message->msg) std::fprintf(stderr, "zandorine: PAM: %s\n", message->msg);
            break;
        default:
            // An earlier prompt may already be answered: with a password prompt first and this
            // question second, slot 0 holds a copy of the password that has to be wiped.
            conversation->problem = std::string("PAM asked a question that is no password: ") +
                                    (message->msg ? message->msg : "");
            DropAnswers(made, count);
            return PAM_CONV_ERR;
        }
    }
    *answers = made;
    return PAM_SUCCESS;
}

CheckResult CheckLoginPassword(const char* service, const char* user, const char* password) {
    Conversation conversation{password, {}};
    const pam_conv conv{AnswerPrompts, &conversation};
    pam_handle_t* handle = nullptr;
    CheckResult result;
    // PAM keeps the pointer to the conversation until pam_end, so both locals must outlive the
    // handle.
    int status = pam_start(service, user, &conv, &handle);
    if (status != PAM_SUCCESS) {
        result.reason = std::string("PAM could not start service ") + service + ": " +
                        pam_strerror(handle, status);
        if (handle) pam_end(handle, status);
        return result;
    }
    status = pam_authenticate(handle, 0);
    switch (status) {
    case PAM_SUCCESS:
        result.outcome = Outcome::Accepted;
        break;
    case PAM_AUTH_ERR:
    case PAM_MAXTRIES:
        result.outcome = Outcome::Refused;
        break;
    default:
        // The outcome keeps its default, Failed. The conversation's own reason comes first because
        // the status alone would not name the question that was asked.
        result.reason = conversation.problem.empty() ? std::string("PAM service ") + service +
                                                           ": " + pam_strerror(handle, status)
                                                     : conversation.problem;
        break;
    }
    // Ending the session overwrites the password that the modules kept.
    pam_end(handle, status);
    return result;
}

} // namespace auth
