// One small question before a step that throws a game away: a modal dialog with the question,
// the button that does it and the one that keeps things as they are (which has the focus, and
// which Escape also means). The browser's modal dialog keeps the keyboard inside it and tells a
// screen reader what it asks.
let answer = null // the pending question's resolve

// Resolves with true for the step, false to keep things as they are. `dialog` is the page's
// <dialog> with a form, #ask-title, #ask-text, #ask-yes and #ask-no in it.
export function ask(dialog, {title, text, yes, no = "Keep playing"}) {
    if (answer) return Promise.resolve(false) // one question at a time
    if (!dialog.dataset.ready) {
        // The answer is taken with the press of its button (the dialog's own close event
        // comes a moment later), so the step is done by the time the press is over.
        dialog.dataset.ready = "yes"
        const close = (yes) => {
            dialog.close()
            const resolve = answer
            answer = null
            resolve?.(yes)
        }
        dialog.querySelector("form").addEventListener("submit", (event) => {
            event.preventDefault()
            close(event.submitter?.value === "yes")
        })
        dialog.addEventListener("cancel", (event) => {
            event.preventDefault()
            close(false)
        })
    }
    dialog.querySelector("#ask-title").textContent = title
    dialog.querySelector("#ask-text").textContent = text
    dialog.querySelector("#ask-yes").textContent = yes
    dialog.querySelector("#ask-no").textContent = no
    const pending = new Promise((resolve) => (answer = resolve))
    dialog.showModal()
    dialog.querySelector("#ask-no").focus()
    return pending
}
