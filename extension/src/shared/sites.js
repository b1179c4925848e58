// The sites whose articles are analysed as soon as they are loaded, kept as origins
// ("https://www.example.de") in the extension's local storage.

// The origin a reader means by what they typed: a bare host name, or any URL of the site.
export function siteOf(input) {
  let text = String(input ?? "").trim();
  if (!text) return null;
  if (!/^[a-z][a-z0-9+.-]*:/i.test(text)) text = `https://${text}`;
  try {
    const url = new URL(text);
    if (url.protocol !== "https:" && url.protocol !== "http:") return null;
    if (!url.hostname || url.username || url.password) return null;
    return url.origin;
  } catch {
    return null;
  }
}

// The host permission a site needs. Firefox takes no port in a match pattern; without one,
// both browsers match every port of the host.
export function permissionOf(site) {
  const url = new URL(site);
  return `${url.protocol}//${url.hostname}/*`;
}

export async function readSites() {
  const { sites } = await chrome.storage.local.get("sites");
  return Array.isArray(sites) ? sites : [];
}

export async function writeSites(sites) {
  await chrome.storage.local.set({ sites: [...new Set(sites)].sort() });
}
