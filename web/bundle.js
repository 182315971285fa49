// The web bundle (files.json, which tools/web-bundle writes): where each file of the bundle is,
// under the bundle's address. The app reads its files from /bundle in the module's memory file
// system: the data files (scenes, tables, texts) with their bytes; the media (pictures, videos,
// models), which the page shows itself, as empty files that stand for them, so that a scene's
// check that its files are there holds; the sounds decoded by the browser and handed over.

const SOUND = /\.(wav|mp3|ogg|oga|opus|m4a)$/i;
const MEDIA = /\.(png|jpe?g|webp|svg|mp4|webm|gltf|glb|bin|pdf)$/i;

export async function openBundle(base) {
  const response = await fetch(new URL('files.json', base), { cache: 'no-cache' });
  if (!response.ok) throw new Error(`the books' list (files.json) is not at ${base}: ${response.status}`);
  const map = await response.json();
  const url = (path) => {
    const file = map.files[path];
    return file ? new URL(file.url, base).href : '';
  };
  const isSound = (path) => SOUND.test(path);
  const isMedia = (path) => MEDIA.test(path);
  return { map, url, isSound, isMedia, version: map.version };
}
