// Talks to the host the two ways an extension can: two articles over one connectNative port
// (one host process for both), one article through sendNativeMessage (a process of its own),
// then one article whose answer comes close to the browser's limit for a message.
// Each answer is compared with the answer the host gave the runner directly for the same
// request; the verdict goes to the runner through the report host. The runner writes
// cases.json beside this file.

const hostName = "org.quantivo.host";
const reportHostName = "org.quantivo.e2e_report";
// Generous: a sanitized host parses the large article for a while.
const stepTimeoutMs = 90000;

function withTimeout(promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(
      () => reject(new Error(`${what}: no answer within ${stepTimeoutMs / 1000} s`)),
      stepTimeoutMs,
    );
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// Posts every request on one port; resolves with the answers in arrival order.
function askOverPort(requests) {
  return new Promise((resolve, reject) => {
    const port = chrome.runtime.connectNative(hostName);
    const answers = [];
    port.onMessage.addListener((answer) => {
      answers.push(answer);
      if (answers.length === requests.length) {
        port.disconnect();
        resolve(answers);
      }
    });
    port.onDisconnect.addListener(() => {
      const reason = chrome.runtime.lastError?.message ?? "no reason given";
      reject(new Error(`connectNative: port closed after ${answers.length} answers: ${reason}`));
    });
    for (const request of requests) port.postMessage(request);
  });
}

// JSON equality. Member order is not compared: an extension reads members by name.
function sameJson(a, b) {
  if (Array.isArray(a) || Array.isArray(b)) {
    return (
      Array.isArray(a) &&
      Array.isArray(b) &&
      a.length === b.length &&
      a.every((item, i) => sameJson(item, b[i]))
    );
  }
  if (a !== null && b !== null && typeof a === "object" && typeof b === "object") {
    const keys = Object.keys(a);
    return (
      keys.length === Object.keys(b).length &&
      keys.every((key) => Object.hasOwn(b, key) && sameJson(a[key], b[key]))
    );
  }
  return a === b;
}

// Report lines travel as plain ASCII without quotes or brackets, so that the runner can take
// them out of the report with grep.
function plain(text) {
  return text.replace(/"/g, "'").replace(/[^ -~]|[\\[\]]/g, "?");
}

async function run() {
  const lines = [];
  let passed = true;
  const check = (ok, what) => {
    lines.push(plain(`${ok ? "ok" : "FAIL"}: ${what}`));
    passed &&= ok;
  };
  const checkAnswer = (how, expected, answer) => {
    const tab = JSON.stringify(expected.request.tab_id);
    check(sameJson(answer?.tab_id, expected.request.tab_id), `${how}: tab_id ${tab} echoed`);
    check(sameJson(answer, expected.answer), `${how} (tab ${tab}): same answer as from the pipe`);
  };
  const received = {};
  let cases;
  try {
    cases = await (await fetch(chrome.runtime.getURL("cases.json"))).json();
  } catch (error) {
    check(false, `cases.json: ${error?.message ?? error}`);
  }
  // Each step is tried on its own, so that one failing does not hide the others.
  if (cases) {
    try {
      received.port = await withTimeout(
        askOverPort(cases.port.map((c) => c.request)),
        "connectNative",
      );
      check(
        received.port.length === cases.port.length,
        `connectNative: ${received.port.length} answers on one port`,
      );
      cases.port.forEach((c, i) => checkAnswer("connectNative", c, received.port[i]));
    } catch (error) {
      check(false, String(error?.message ?? error));
    }
    try {
      received.once = await withTimeout(
        chrome.runtime.sendNativeMessage(hostName, cases.once.request),
        "sendNativeMessage",
      );
      checkAnswer("sendNativeMessage", cases.once, received.once);
    } catch (error) {
      check(false, `sendNativeMessage: ${error?.message ?? error}`);
    }
    // An answer near the browser's 1 MiB limit; only its size goes into the report.
    try {
      const large = await withTimeout(
        chrome.runtime.sendNativeMessage(hostName, cases.large.request),
        "sendNativeMessage, large answer",
      );
      checkAnswer("sendNativeMessage, large answer", cases.large, large);
      received.large_groups = large?.result?.length;
    } catch (error) {
      check(false, `sendNativeMessage, large answer: ${error?.message ?? error}`);
    }
  }
  await chrome.runtime.sendNativeMessage(reportHostName, { passed, lines, received });
}

run();
