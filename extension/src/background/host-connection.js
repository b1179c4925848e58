// @ts-check
// One native port to the host, opened on the first request and reopened on the next request
// after the host ended. The host answers requests one at a time in the order they came, so
// the answers are matched to the requests by order; the echoed tab id confirms each match.
import { kindOfDisconnect } from "../shared/messages.js";

export const HOST_NAME = "org.quantivo.host";
export const DEFAULT_TIMEOUT_MS = 60000;

export class HostError extends Error {
  constructor(kind, detail) {
    super(detail ? `${kind}: ${detail}` : kind);
    this.kind = kind;
  }
}

function sameTab(a, b) {
  return JSON.stringify(a) === JSON.stringify(b);
}

export class HostConnection {
  // connect() returns a port with postMessage, disconnect, onMessage and onDisconnect, and
  // lastError() the reason the browser gives for a closed port.
  constructor(connect, lastError, { timeoutMs = DEFAULT_TIMEOUT_MS } = {}) {
    this.connect = connect;
    this.lastError = lastError;
    this.timeoutMs = timeoutMs;
    this.port = null;
    this.waiting = []; // one entry per request the host has not answered yet
  }

  ask(request) {
    return new Promise((resolve, reject) => {
      const entry = { tabId: request.tab_id, resolve, reject, abandoned: false };
      // A late answer still has its place in the order: the entry stays, marked abandoned.
      entry.timer = setTimeout(() => {
        entry.abandoned = true;
        reject(new HostError("timeout", `${this.timeoutMs} ms`));
      }, this.timeoutMs);
      this.waiting.push(entry);
      try {
        this.openPort().postMessage(request);
      } catch (error) {
        clearTimeout(entry.timer);
        this.waiting.splice(this.waiting.indexOf(entry), 1);
        this.port = null;
        reject(new HostError(kindOfDisconnect(String(error?.message ?? error)), error?.message));
      }
    });
  }

  openPort() {
    if (this.port) return this.port;
    const port = this.connect();
    port.onMessage.addListener((answer) => this.received(answer));
    port.onDisconnect.addListener((closed) => this.closed(port, closed));
    this.port = port;
    return port;
  }

  received(answer) {
    const entry = this.waiting.shift();
    if (!entry) return;
    clearTimeout(entry.timer);
    if (entry.abandoned) return;
    if (!sameTab(answer?.tab_id, entry.tabId)) {
      entry.reject(new HostError("crashed", "answer for another request"));
    } else {
      entry.resolve(answer);
    }
  }

  closed(port, closedPort) {
    if (this.port === port) this.port = null;
    // Firefox names the reason on the port, Chromium in runtime.lastError.
    const reason = closedPort?.error?.message ?? this.lastError() ?? "";
    const kind = kindOfDisconnect(reason);
    for (const entry of this.waiting.splice(0)) {
      clearTimeout(entry.timer);
      if (!entry.abandoned) entry.reject(new HostError(kind, reason));
    }
  }
}
