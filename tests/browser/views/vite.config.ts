import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";

// The views' fixture page: built apart from the product page, into dist/views-fixture unless
// the build is given another --outDir.
const here = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig({
  root: here,
  base: "/",
  publicDir: false,
  logLevel: "warn",
  build: {
    outDir: fileURLToPath(new URL("../../../dist/views-fixture", import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    target: "es2022",
  },
});
