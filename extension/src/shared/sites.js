// @ts-check
// The sites whose articles are analysed as soon as they are loaded, kept as host names
// ("spiegel.de") in the extension's local storage. An entry covers the host and all its
// subdomains (spiegel.de: www.spiegel.de, wirtschaft.spiegel.de), over http and https; the
// "www." a reader types is dropped, so that www.spiegel.de means the whole site too.

/** @param {string} host */
const isAddress = (host) => /^\d{1,3}(\.\d{1,3}){3}$/.test(host) || host.startsWith("[");

// The site a reader means by what they typed: a bare host name, or any URL of the site.
/** @param {unknown} input @returns {string | null} */
export function siteOf(input) {
  let text = String(input ?? "").trim();
  if (!text) return null;
  // "example.de" and "localhost:3000" name hosts; "ftp://…" and "javascript:…" do not.
  if (!/^[a-z][a-z0-9+.-]*:/i.test(text) || /^[^:/]+:\d+(\/|$)/.test(text)) text = `https://${text}`;
  try {
    const url = new URL(text);
    if (url.protocol !== "https:" && url.protocol !== "http:") return null;
    if (!url.hostname || url.username || url.password) return null;
    const host = url.hostname.replace(/\.$/, "");
    if (!host) return null;
    return isAddress(host) ? host : host.replace(/^www\./, "") || null;
  } catch {
    return null;
  }
}

// The host permission a site needs: the host and its subdomains, http and https, any port
// (a match pattern without a port matches every port in both browsers). An address has no
// subdomains.
/** @param {string} site */
export function permissionOf(site) {
  return isAddress(site) || !site.includes(".") ? `*://${site}/*` : `*://*.${site}/*`;
}

// The entry of `sites` that covers the page at `url`, or null.
/** @param {string} url @param {string[]} sites */
export function siteCovering(url, sites) {
  let host;
  try {
    const parsed = new URL(url);
    if (parsed.protocol !== "https:" && parsed.protocol !== "http:") return null;
    host = parsed.hostname.replace(/\.$/, "");
  } catch {
    return null;
  }
  return sites.find((site) => host === site || (!isAddress(site) && host.endsWith(`.${site}`))) ?? null;
}

// Whether the page at `url` is on an allowed site and the browser still grants access to it
// (a reader may take the access back in the browser's own settings).
/** @param {string} url @param {string[]} sites */
export async function isAllowedSite(url, sites) {
  if (!siteCovering(url, sites)) return false;
  const { protocol, hostname } = new URL(url);
  return chrome.permissions.contains({ origins: [`${protocol}//${hostname}/*`] });
}

/** @returns {Promise<string[]>} */
export async function readSites() {
  const { sites } = await chrome.storage.local.get("sites");
  // Entries of earlier versions were origins ("https://www.example.de"): read as sites.
  return Array.isArray(sites) ? [...new Set(sites.map(siteOf).filter((s) => s !== null))] : [];
}

/** @param {string[]} sites */
export async function writeSites(sites) {
  await chrome.storage.local.set({ sites: [...new Set(sites)].sort() });
}
