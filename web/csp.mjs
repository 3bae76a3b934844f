// The page's Content-Security-Policy: its own files only, and the WebAssembly it compiles. The
// engine's runtime runs in workers from blob: copies of its files (see engine-files.js), and
// the board sets the dragged piece's position in a style attribute; nothing else is allowed: no
// inline script, no other origin, no plugin, no framing.
const directives = [
    "default-src 'self'",
    "script-src 'self' 'wasm-unsafe-eval' blob:",
    "worker-src 'self' blob:",
    "style-src 'self'",
    "style-src-attr 'unsafe-inline'",
    "img-src 'self' data: blob:",
    "connect-src 'self'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
]

// As a header, from the server and from the service worker.
export const CONTENT_SECURITY_POLICY = [...directives, "frame-ancestors 'none'"].join("; ")
// As index.html's meta tag, for hosts that send no header (a meta tag cannot forbid framing).
export const META_POLICY = directives.join("; ")
