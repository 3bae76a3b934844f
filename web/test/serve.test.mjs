// The development server: gzip where asked for, validators that turn a repeat request into a
// bodiless 304, the isolation headers on request, and nothing outside its folder.
import assert from "node:assert/strict"
import {mkdirSync, mkdtempSync, rmSync, utimesSync, writeFileSync} from "node:fs"
import {request} from "node:http"
import {tmpdir} from "node:os"
import {join} from "node:path"
import {after, before, test} from "node:test"
import {gunzipSync} from "node:zlib"

import {serve} from "../serve.mjs"

const root = mkdtempSync(join(tmpdir(), "kovra-serve-"))
const script = "// a script\n".repeat(200)
let plain
let isolated
before(async () => {
    mkdirSync(join(root, "site"))
    writeFileSync(join(root, "site", "index.html"), "<!doctype html><title>x</title>")
    writeFileSync(join(root, "site", "app.js"), script)
    writeFileSync(join(root, "site", "icon.png"), Buffer.from([0x89, 0x50, 0x4e, 0x47]))
    writeFileSync(join(root, "secret.txt"), "outside the site")
    plain = await serve(join(root, "site"), 0, {isolate: false})
    isolated = await serve(join(root, "site"), 0)
})
after(() => {
    plain.close()
    isolated.close()
    rmSync(root, {recursive: true, force: true})
})

// {status, headers, body} of one request.
function get(server, path, headers = {}, method = "GET") {
    return new Promise((done, fail) => {
        const req = request({host: "127.0.0.1", port: server.address().port, path, method, headers}, (response) => {
            const chunks = []
            response.on("data", (chunk) => chunks.push(chunk))
            response.on("end", () => done({status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks)}))
        })
        req.on("error", fail)
        req.end()
    })
}

test("gzip only where the browser accepts it and the file is not compressed already", async () => {
    const zipped = await get(plain, "/app.js", {"accept-encoding": "gzip, deflate, br"})
    assert.equal(zipped.headers["content-encoding"], "gzip")
    assert.equal(gunzipSync(zipped.body).toString(), script)
    assert.ok(zipped.body.length < script.length / 10)
    assert.equal(zipped.headers["vary"], "Accept-Encoding")

    const identity = await get(plain, "/app.js")
    assert.equal(identity.headers["content-encoding"], undefined)
    assert.equal(identity.body.toString(), script)
    assert.notEqual(identity.headers["etag"], zipped.headers["etag"], "each encoding has its own tag")

    const png = await get(plain, "/icon.png", {"accept-encoding": "gzip"})
    assert.equal(png.headers["content-encoding"], undefined)
    assert.equal(png.headers["content-type"], "image/png")
})

test("a request with the file's validator gets 304 and no body until the file changes", async () => {
    const gzip = {"accept-encoding": "gzip"}
    const first = await get(plain, "/app.js", gzip)
    assert.equal(first.status, 200)
    assert.ok(first.headers["etag"] && first.headers["last-modified"])
    assert.match(first.headers["cache-control"], /no-cache/)

    for (const validator of [{"if-none-match": first.headers["etag"]},
        {"if-none-match": `"other", W/${first.headers["etag"]}`},
        {"if-modified-since": first.headers["last-modified"]}]) {
        const again = await get(plain, "/app.js", {...gzip, ...validator})
        assert.equal(again.status, 304, JSON.stringify(validator))
        assert.equal(again.body.length, 0)
        assert.equal(again.headers["etag"], first.headers["etag"])
    }
    // A tag of the other encoding is not this representation's.
    const identity = await get(plain, "/app.js", {"if-none-match": first.headers["etag"]})
    assert.equal(identity.status, 200)

    writeFileSync(join(root, "site", "app.js"), script + "// changed\n")
    utimesSync(join(root, "site", "app.js"), new Date(), new Date(Date.now() + 5000))
    const changed = await get(plain, "/app.js", {...gzip, "if-none-match": first.headers["etag"]})
    assert.equal(changed.status, 200)
    assert.notEqual(changed.headers["etag"], first.headers["etag"])
    assert.equal(gunzipSync(changed.body).toString(), script + "// changed\n")
    writeFileSync(join(root, "site", "app.js"), script)
})

test("the isolation headers come only from a server asked for them", async () => {
    for (const [server, expected] of [[plain, undefined], [isolated, "same-origin"]]) {
        const page = await get(server, "/")
        assert.equal(page.status, 200)
        assert.equal(page.headers["content-type"], "text/html; charset=utf-8")
        assert.equal(page.headers["cross-origin-opener-policy"], expected)
    }
    assert.equal((await get(isolated, "/")).headers["cross-origin-embedder-policy"], "require-corp")
})

test("missing files, paths outside the folder and other methods are refused", async () => {
    for (const [path, method, status] of [
        ["/missing.js", "GET", 404],
        ["/../secret.txt", "GET", 404],
        ["/%2e%2e/secret.txt", "GET", 404],
        ["/%E0%A4%A", "GET", 404],
        ["/app.js", "POST", 405],
    ]) {
        const response = await get(plain, path, {}, method)
        assert.equal(response.status, status, `${method} ${path}`)
        assert.ok(!response.body.toString().includes("outside"), path)
    }
    const head = await get(plain, "/app.js", {}, "HEAD")
    assert.equal(head.status, 200)
    assert.equal(head.body.length, 0)
    assert.equal(Number(head.headers["content-length"]), script.length)
})
