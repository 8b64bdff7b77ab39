// The linter of the JavaScript (`make format-check`): its recommended rules, the page's
// modules in the browser, its service worker as one, and the rest in node.
import js from '@eslint/js';
import globals from 'globals';

export default [
  {ignores: ['build*/', 'node_modules/']},
  js.configs.recommended,
  {files: ['web/src/**/*.js'], languageOptions: {globals: globals.browser}},
  {files: ['web/service_worker.js'], languageOptions: {globals: globals.serviceworker}},
  {files: ['**/*.mjs'], languageOptions: {globals: globals.node}},
];
