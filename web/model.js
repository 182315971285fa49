// The virtual page in 3D, as the desktop's page renderer draws it: the page picture lying on a
// desk, seen from the front, a little to the right and from above, as a child holds a phone over
// the book in its lap, with its model standing on it. WebGL2, on the organs' glTF files as the
// bundle has them (one node a piece, each with its material's colour; a clear piece blended
// over the others). Which pieces are drawn, and how the model is turned, is the app's: the UI
// report says so each frame. The world: the page in y = 0, one unit wide, its top edge to -z.

const FIELD_OF_VIEW = (30 * Math.PI) / 180;
const DESK = [0.78, 0.75, 0.69, 1];

// Column-major 4x4 matrices, as WebGL takes them.
const multiply = (a, b) => {
  const out = new Float32Array(16);
  for (let c = 0; c < 4; ++c)
    for (let r = 0; r < 4; ++r)
      for (let k = 0; k < 4; ++k) out[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
  return out;
};
const perspective = (fov, aspect, near, far) => {
  const f = 1 / Math.tan(fov / 2);
  return Float32Array.of(f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
                         0, 0, (2 * far * near) / (near - far), 0);
};
const sub = (a, b) => a.map((v, i) => v - b[i]);
const normalize = (v) => { const l = Math.hypot(...v); return v.map((x) => x / l); };
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const lookAt = (eye, target, up) => {
  const f = normalize(sub(target, eye));
  const s = normalize(cross(f, up));
  const u = cross(s, f);
  return Float32Array.of(s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0,
                         -dot(s, eye), -dot(u, eye), dot(f, eye), 1);
};
const project = (m, [x, y, z]) => {
  const w = m[3] * x + m[7] * y + m[11] * z + m[15];
  return [(m[0] * x + m[4] * y + m[8] * z + m[12]) / w, (m[1] * x + m[5] * y + m[9] * z + m[13]) / w, w];
};
const fromQuat = ([w, x, y, z]) => Float32Array.of(
  1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0,
  2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0,
  2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0, 0, 0, 0, 1);

// The camera that shows the page and the model at any turn, as near as it can, centred.
function virtualCamera(aspect, pageDepth, radius, top) {
  const projection = perspective(FIELD_OF_VIEW, aspect, 0.05, 50);
  const reach = Math.max(radius, 0.05), height = Math.max(top, 0.05);
  const points = [];
  for (const x of [-0.5, 0.5]) for (const z of [-pageDepth / 2, pageDepth / 2]) points.push([x, 0, z]);
  for (let k = 0; k < 8; ++k) {
    const a = (Math.PI / 4) * k;
    for (const y of [0, height]) points.push([reach * Math.cos(a), y, reach * Math.sin(a)]);
  }
  const rad = Math.PI / 180;
  const direction = normalize([Math.sin(12 * rad), Math.tan(40 * rad), Math.cos(12 * rad)]);
  const viewFrom = (target, distance) =>
    lookAt(target.map((v, i) => v + direction[i] * distance), target, [0, 1, 0]);
  const fit = (target) => {
    let near = 0.2, far = 40;
    for (let step = 0; step < 40; ++step) {
      const distance = (near + far) / 2;
      const m = multiply(projection, viewFrom(target, distance));
      const inside = points.every((p) => {
        const [x, y, w] = project(m, p);
        return w > 0 && Math.abs(x) <= 0.94 && Math.abs(y) <= 0.94;
      });
      if (inside) far = distance; else near = distance;
    }
    const m = multiply(projection, viewFrom(target, far));
    const low = [Infinity, Infinity], high = [-Infinity, -Infinity];
    for (const p of points) {
      const [x, y] = project(m, p);
      low[0] = Math.min(low[0], x); low[1] = Math.min(low[1], y);
      high[0] = Math.max(high[0], x); high[1] = Math.max(high[1], y);
    }
    return { distance: far, middle: [(low[0] + high[0]) / 2, (low[1] + high[1]) / 2] };
  };
  let target = [0, height * 0.4, 0];
  let distance = 1;
  for (let round = 0; round < 4; ++round) {
    const found = fit(target);
    distance = found.distance;
    const view = viewFrom(target, distance);
    const right = [view[0], view[4], view[8]], up = [view[1], view[5], view[9]];
    const half = distance * Math.tan(FIELD_OF_VIEW / 2);
    target = target.map((v, i) => v + right[i] * found.middle[0] * half * aspect + up[i] * found.middle[1] * half);
  }
  return multiply(projection, viewFrom(target, distance));
}

const VERTEX = `#version 300 es
in vec3 position; in vec3 normal; in vec2 uv;
uniform mat4 viewProjection; uniform mat4 turn;
out vec3 lit; out vec2 at;
void main() {
  lit = mat3(turn) * normal; at = uv;
  gl_Position = viewProjection * turn * vec4(position, 1.0);
}`;
const FRAGMENT = `#version 300 es
precision mediump float;
in vec3 lit; in vec2 at;
uniform vec4 color; uniform bool textured; uniform sampler2D picture;
out vec4 outColor;
void main() {
  if (textured) { outColor = texture(picture, at); return; }
  // The desktop's light: a key light from the upper left front, a bluish sky above and the warm
  // page below, in linear light, then a square root for sRGB's curve.
  vec3 n = normalize(lit);
  if (!gl_FrontFacing) n = -n;
  float wrapped = max((dot(n, vec3(-0.4197, 0.7995, 0.4297)) + 0.25) / 1.25, 0.0);
  vec3 ambient = mix(vec3(0.30, 0.26, 0.22), vec3(0.42, 0.46, 0.55), 0.5 + 0.5 * n.y);
  vec3 linear = color.rgb * (ambient + vec3(1.00, 0.96, 0.90) * wrapped * 0.85);
  outColor = vec4(sqrt(clamp(linear, 0.0, 1.0)), color.a);
}`;

async function readModel(url) {
  const gltf = await (await fetch(url)).json();
  const buffers = await Promise.all(gltf.buffers.map(async (b) =>
    (await fetch(new URL(b.uri, url))).arrayBuffer()));
  const view = (accessor) => {
    const a = gltf.accessors[accessor];
    const v = gltf.bufferViews[a.bufferView];
    const Type = { 5126: Float32Array, 5123: Uint16Array, 5125: Uint32Array }[a.componentType];
    const size = { SCALAR: 1, VEC2: 2, VEC3: 3 }[a.type];
    return new Type(buffers[v.buffer], (v.byteOffset ?? 0) + (a.byteOffset ?? 0), a.count * size);
  };
  let top = 0, radius = 0;
  const pieces = gltf.nodes.filter((n) => n.mesh !== undefined).map((node) => {
    const primitives = gltf.meshes[node.mesh].primitives.map((p) => {
      const positions = view(p.attributes.POSITION);
      for (let i = 0; i < positions.length; i += 3) {
        top = Math.max(top, positions[i + 1]);
        radius = Math.max(radius, Math.hypot(positions[i], positions[i + 2]));
      }
      const material = gltf.materials?.[p.material]?.pbrMetallicRoughness?.baseColorFactor ?? [0.8, 0.8, 0.8, 1];
      return { positions, normals: view(p.attributes.NORMAL), indices: view(p.indices), color: material };
    });
    return { name: node.name, primitives };
  });
  return { pieces, top, radius };
}

export function makeModelView(bundle) {
  const canvas = document.createElement('canvas');
  canvas.className = 'model';
  const gl = canvas.getContext('webgl2', { antialias: true, premultipliedAlpha: false });
  const models = new Map();  // url -> model, once read (null while it is read)
  let pageTexture = null, pageUrl = '';
  let program = null;
  const where = {};

  if (gl) {
    const shader = (type, text) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      return s;
    };
    program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, VERTEX));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, FRAGMENT));
    gl.linkProgram(program);
    for (const name of ['viewProjection', 'turn', 'color', 'textured', 'picture'])
      where[name] = gl.getUniformLocation(program, name);
  }

  const upload = (piece) => {
    for (const p of piece.primitives) {
      p.vao = gl.createVertexArray();
      gl.bindVertexArray(p.vao);
      const attribute = (name, data, size) => {
        const at = gl.getAttribLocation(program, name);
        if (at < 0) return;
        gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
        gl.bufferData(gl.ARRAY_BUFFER, data, gl.STATIC_DRAW);
        gl.enableVertexAttribArray(at);
        gl.vertexAttribPointer(at, size, gl.FLOAT, false, 0, 0);
      };
      attribute('position', p.positions, 3);
      attribute('normal', p.normals, 3);
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, p.indices, gl.STATIC_DRAW);
      p.indexType = p.indices instanceof Uint32Array ? gl.UNSIGNED_INT : gl.UNSIGNED_SHORT;
    }
  };

  let quad = null;
  const pageQuad = (depth) => {
    const h = depth / 2;
    const data = Float32Array.of(-0.5, 0, -h, 0, 0, 0.5, 0, -h, 1, 0, -0.5, 0, h, 0, 1, 0.5, 0, h, 1, 1);
    if (!quad) {
      quad = { vao: gl.createVertexArray(), buffer: gl.createBuffer() };
      gl.bindVertexArray(quad.vao);
      gl.bindBuffer(gl.ARRAY_BUFFER, quad.buffer);
      const position = gl.getAttribLocation(program, 'position');
      const uv = gl.getAttribLocation(program, 'uv');
      gl.enableVertexAttribArray(position);
      gl.vertexAttribPointer(position, 3, gl.FLOAT, false, 20, 0);
      gl.enableVertexAttribArray(uv);
      gl.vertexAttribPointer(uv, 2, gl.FLOAT, false, 20, 12);
    }
    gl.bindBuffer(gl.ARRAY_BUFFER, quad.buffer);
    gl.bufferData(gl.ARRAY_BUFFER, data, gl.DYNAMIC_DRAW);
    return quad;
  };

  return {
    canvas,
    // Draws the page (its picture element, loaded) and its models in `width` x `height`
    // reference pixels; returns where each page point [x, y] (in page widths from its top-left
    // corner) lands on the canvas, for the printed buttons' places. `changed` is called when a
    // model has been read.
    draw({ picture, models: shown, width, height }, changed) {
      if (!gl) return null;
      canvas.width = Math.round(width);
      canvas.height = Math.round(height);
      const depth = picture.naturalWidth ? picture.naturalHeight / picture.naturalWidth : 1.414;
      const ready = shown.map((m) => {
        const url = bundle.url(m.file);
        if (!models.has(url)) {
          models.set(url, null);
          readModel(url).then((model) => {
            model.pieces.forEach(upload);
            models.set(url, model);
            changed();
          }).catch((error) => console.warn(`arbook: ${m.file}: ${error.message ?? error}`));
        }
        return { model: models.get(url), state: m };
      }).filter((m) => m.model);
      const top = Math.max(0, ...ready.map((m) => m.model.top));
      const radius = Math.max(0, ...ready.map((m) => m.model.radius));
      const viewProjection = virtualCamera(width / height, depth, radius, top);

      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.clearColor(...DESK);
      gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
      gl.useProgram(program);
      gl.uniformMatrix4fv(where.viewProjection, false, viewProjection);
      gl.uniformMatrix4fv(where.turn, false, fromQuat([1, 0, 0, 0]));
      if (picture.complete && picture.naturalWidth) {
        if (pageUrl !== picture.src) {
          pageUrl = picture.src;
          pageTexture ??= gl.createTexture();
          gl.bindTexture(gl.TEXTURE_2D, pageTexture);
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, picture);
          gl.generateMipmap(gl.TEXTURE_2D);
          gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
        }
        gl.disable(gl.DEPTH_TEST);
        gl.bindTexture(gl.TEXTURE_2D, pageTexture);
        gl.uniform1i(where.textured, 1);
        gl.bindVertexArray(pageQuad(depth).vao);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      }
      gl.uniform1i(where.textured, 0);
      gl.enable(gl.DEPTH_TEST);
      // The opaque pieces first, then the clear ones blended over them.
      for (const clear of [false, true]) {
        if (clear) { gl.enable(gl.BLEND); gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA); gl.depthMask(false); }
        for (const { model, state } of ready) {
          gl.uniformMatrix4fv(where.turn, false, fromQuat(state.turn));
          const on = new Map(state.pieces);
          for (const piece of model.pieces) {
            if (on.get(piece.name) === false) continue;
            for (const p of piece.primitives) {
              if ((p.color[3] < 1) !== clear) continue;
              gl.uniform4fv(where.color, p.color);
              gl.bindVertexArray(p.vao);
              gl.drawElements(gl.TRIANGLES, p.indices.length, p.indexType, 0);
            }
          }
        }
        gl.disable(gl.BLEND);
        gl.depthMask(true);
      }
      return ([x, y]) => {
        const [cx, cy] = project(viewProjection, [x - 0.5, 0, y - depth / 2]);
        return [((cx + 1) / 2) * width, ((1 - cy) / 2) * height];
      };
    },
  };
}
