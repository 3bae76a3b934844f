// Lint for the page, its build and tests, and the benchmarks' Node.js scripts: the
// recommended rules, which flag real faults (undefined names, unreachable code, unused
// values), not taste. Run from the repository's root, where the paths below start:
//     web/node_modules/.bin/eslint --config web/eslint.config.js web bench
import js from "@eslint/js"
import {defineConfig} from "eslint/config"
import globals from "globals"

export default defineConfig({
    extends: [
        // Only the page and the benchmarks' scripts; the vendored libraries are checked by
        // their own authors.
        {ignores: ["**/node_modules/", "web/page/vendor/", "build/"]},
        js.configs.recommended,
        {
            linterOptions: {reportUnusedDisableDirectives: "error"},
            rules: {
                // An unused argument often documents a callback's shape; an unused name is a fault.
                "no-unused-vars": ["error", {args: "none", caughtErrors: "none"}],
                // Taste, not faults: a rethrown error that carries its cause's message, and a
                // variable given a value before a try that may not give it one.
                "preserve-caught-error": "off",
                "no-useless-assignment": "off",
            },
        },
        // The page's modules run in the browser.
        {files: ["web/page/**/*.js"], languageOptions: {globals: globals.browser}},
        // The engine's worker and the service worker are classic scripts, not modules; the
        // worker's KovraModule comes from the engine's script, which it imports.
        {
            files: ["web/page/engine-worker.js"],
            languageOptions: {
                sourceType: "script",
                globals: {...globals.worker, KovraModule: "readonly"},
            },
        },
        {
            files: ["web/offline/service-worker.js"],
            languageOptions: {sourceType: "script", globals: globals.serviceworker},
        },
        {
            files: ["web/offline/offline.js"],
            languageOptions: {sourceType: "script", globals: globals.browser},
        },
        // The build, the server, the tests and the benchmarks run in Node.js; the tests also
        // hand functions to the browser, which use its names.
        {
            files: ["**/*.mjs", "web/eslint.config.js"],
            languageOptions: {globals: {...globals.node, ...globals.browser}},
        },
    ],
})
