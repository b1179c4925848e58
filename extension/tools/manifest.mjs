// The two manifests of the reader extension, built from one description. Chromium reads its
// fixed id from the public key; Firefox takes the add-on id from browser_specific_settings.
import { createHash } from "node:crypto";

// Public half of the key that fixes the Chromium id (the private half is not needed to load
// the unpacked extension, and is not kept here).
export const CHROMIUM_KEY =
  "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA3i5sY3AMmXGDmlQ+/YrIe5YKI93bsBHVw0zg3+xb8B3kDTRkxapvgQDst5D9Lx7BCL/cRWczuLneogPHudcF5xHlD5mYVS38VI4QqkXAUxjFgZCI8aHKs3r5Ve1NItD4EISI9cKB+eRaUJtxCsmedd5IHct5wWJ3tyPj5VTnOMHeNhcOl6mk+fnBdp3ejatmCgRyqh/q86M4xvvS6xF51rMDzDD/nw5xuKJGNVCkPFYQlK8y5KGPD3GyWLDXk+dmWNjHuU6BYXKAxJ8UncOlrUj6KTNGuiCyWkVGrNh2UsC/94Uea+4yMX5O3KrexGh6vXt0WbGJuaeuIDB53+gF0QIDAQAB";
export const FIREFOX_ID = "reader@quantivo.org";
export const BROWSERS = ["chromium", "firefox"];

// Chromium names an extension after its key: the first 32 hex digits of the SHA-256 of the
// DER-encoded public key, each mapped from 0-f to a-p.
export function chromiumIdOf(base64Key) {
  const hex = createHash("sha256").update(Buffer.from(base64Key, "base64")).digest("hex");
  return [...hex.slice(0, 32)].map((d) => String.fromCharCode(97 + parseInt(d, 16))).join("");
}

// All statements of the page at a glance: Chromium's side panel, Firefox's sidebar.
const SIDE_PANEL = "sidepanel/sidepanel.html";
const icons = { 16: "icons/icon-16.png", 32: "icons/icon-32.png", 48: "icons/icon-48.png", 128: "icons/icon-128.png" };

export function manifestFor(browser, version) {
  const manifest = {
    manifest_version: 3,
    name: "quantivo – Veränderungen in Zahlen",
    short_name: "quantivo",
    description:
      "Markiert in deutschen Artikeln jede Aussage über eine prozentuale Veränderung und zeigt sie als Grafik.",
    version,
    permissions: ["nativeMessaging", "activeTab", "scripting", "storage"],
    // Local test pages are analysed without a click; other sites only when the reader allows
    // them on the options page.
    host_permissions: ["http://127.0.0.1/*"],
    optional_host_permissions: ["https://*/*", "http://*/*"],
    action: { default_title: "quantivo: Aussagen im Artikel zeigen", default_popup: "popup/popup.html", default_icon: icons },
    options_ui: { page: "options/options.html", open_in_tab: true },
    icons,
  };
  if (browser === "chromium") {
    manifest.key = CHROMIUM_KEY;
    manifest.minimum_chrome_version = "120";
    manifest.background = { service_worker: "background/background.js", type: "module" };
    manifest.permissions.push("sidePanel");
    manifest.side_panel = { default_path: SIDE_PANEL };
  } else if (browser === "firefox") {
    manifest.background = { scripts: ["background/background.js"], type: "module" };
    manifest.sidebar_action = { default_panel: SIDE_PANEL, default_title: "quantivo: Aussagen der Seite", default_icon: icons, open_at_install: false };
    // Firefox before 140 ignores the data-collection key; add-on stores require it.
    manifest.browser_specific_settings = {
      gecko: { id: FIREFOX_ID, strict_min_version: "128.0", data_collection_permissions: { required: ["none"] } },
    };
  } else {
    throw new Error(`unknown browser '${browser}'`);
  }
  return manifest;
}
