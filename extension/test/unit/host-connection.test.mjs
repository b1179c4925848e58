import { test } from "node:test";
import assert from "node:assert/strict";
import { HostConnection, HostError } from "../../src/background/host-connection.js";
import { kindOfDisconnect } from "../../src/shared/messages.js";

// A native port as the browsers give it; the test plays the host.
class FakePort {
  constructor() {
    this.sent = [];
    this.listeners = { message: [], disconnect: [] };
    this.onMessage = { addListener: (f) => this.listeners.message.push(f) };
    this.onDisconnect = { addListener: (f) => this.listeners.disconnect.push(f) };
  }
  postMessage(message) {
    this.sent.push(message);
  }
  answer(message) {
    for (const f of this.listeners.message) f(message);
  }
  close(error) {
    for (const f of this.listeners.disconnect) f(error ? { error } : {});
  }
}

function connection(options) {
  const ports = [];
  const browser = { lastError: undefined };
  const host = new HostConnection(
    () => {
      ports.push(new FakePort());
      return ports.at(-1);
    },
    () => browser.lastError,
    options,
  );
  return { host, ports, browser };
}

const request = (tab) => ({ tab_id: tab, article_content: "<p>x</p>" });
const rejection = async (promise) => {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  assert.fail("the request was answered");
};

test("requests share one port and get their answers in order", async () => {
  const { host, ports } = connection();
  const first = host.ask(request(1));
  const second = host.ask(request(2));
  assert.equal(ports.length, 1);
  assert.deepEqual(ports[0].sent.map((m) => m.tab_id), [1, 2]);
  ports[0].answer({ tab_id: 1, result: [["a"]] });
  ports[0].answer({ tab_id: 2, result: [] });
  assert.deepEqual(await first, { tab_id: 1, result: [["a"]] });
  assert.deepEqual(await second, { tab_id: 2, result: [] });
});

test("a closed port fails the waiting requests with its reason; the next request reopens it", async () => {
  const { host, ports, browser } = connection();
  const waiting = [host.ask(request(1)), host.ask(request(2))];
  browser.lastError = "Native host has exited.";
  ports[0].close();
  for (const promise of waiting) {
    const error = await rejection(promise);
    assert.ok(error instanceof HostError);
    assert.equal(error.kind, "crashed");
  }
  browser.lastError = undefined;
  const again = host.ask(request(3));
  assert.equal(ports.length, 2);
  ports[1].answer({ tab_id: 3, result: [] });
  assert.equal((await again).tab_id, 3);
});

test("Firefox's reason on the port counts as well", async () => {
  const { host, ports } = connection();
  const waiting = host.ask(request(1));
  ports[0].close({ message: "No such native application org.quantivo.host" });
  assert.equal((await rejection(waiting)).kind, "missing");
});

test("a port that cannot be opened fails the request and is tried again next time", async () => {
  let attempts = 0;
  const host = new HostConnection(() => {
    attempts += 1;
    throw new Error("Specified native messaging host not found.");
  }, () => undefined);
  assert.equal((await rejection(host.ask(request(1)))).kind, "missing");
  await rejection(host.ask(request(2)));
  assert.equal(attempts, 2);
});

test("after a timeout the late answer is dropped and the next answer reaches its request", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const { host, ports } = connection({ timeoutMs: 1000 });
  const slow = host.ask(request(1));
  t.mock.timers.tick(600);
  const next = host.ask(request(2));
  t.mock.timers.tick(400);
  assert.equal((await rejection(slow)).kind, "timeout");
  ports[0].answer({ tab_id: 1, result: [["late"]] });
  ports[0].answer({ tab_id: 2, result: [["in time"]] });
  assert.deepEqual((await next).result, [["in time"]]);
});

test("an answer for another tab is refused", async () => {
  const { host, ports } = connection();
  const waiting = host.ask(request(7));
  ports[0].answer({ tab_id: 8, result: [] });
  assert.equal((await rejection(waiting)).kind, "crashed");
});

test("the browsers' reasons for a closed port", () => {
  const cases = [
    ["Specified native messaging host not found.", "missing"], // Chromium, no manifest
    ["Access to the specified native messaging host is forbidden.", "missing"], // id not allowed
    ["No such native application org.quantivo.host", "missing"], // Firefox
    ["Native host has exited.", "crashed"],
    ["Error when communicating with the native messaging host.", "too-large"], // Chromium, > 1 MiB
    ["Native application tried to send a message of 2000000 bytes, which exceeds the limit of 1048576 bytes.", "too-large"],
    ["An unexpected error occurred", "crashed"],
    ["", "crashed"],
    [undefined, "crashed"],
  ];
  for (const [reason, kind] of cases) assert.equal(kindOfDisconnect(reason), kind, reason);
});
